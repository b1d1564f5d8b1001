"""What brellix-replay shows for a key script: every screen in order, standard output and
the exit status."""

import os
import subprocess
import tempfile

import images


class Replay:
    def __init__(self, tool, tokens, screens="all"):
        with tempfile.TemporaryDirectory(prefix="brellix-replay-") as folder:
            ran = subprocess.run(
                [tool, "--keys-file", "-", "--out", folder, "--screens", screens],
                input=" ".join(tokens).encode(), stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, timeout=120)
            self.status = ran.returncode
            self.out = ran.stdout.decode("latin-1")
            self.err = ran.stderr.decode("utf-8", "replace")
            names = sorted(n for n in os.listdir(folder) if n.endswith(".png"))
            # The text mode's screens come with their cells in a .txt beside the picture.
            self.frames = [images.onscreen(images.load(os.path.join(folder, n))) for n in names]
            self.textmode = [os.path.exists(os.path.join(folder, n[:-4] + ".txt")) for n in names]
        if self.status not in (0, 3):
            raise RuntimeError("brellix-replay failed (%d): %s" % (self.status, self.err))
