"""Pictures as RGB images (Pillow): replay's screens, the canvas, screenshots."""

import base64
import io

from PIL import Image, ImageChops

WIDTH, HEIGHT = 640, 480


def load(data):
    """PNG bytes (or a file's path) as an RGB image."""
    source = io.BytesIO(data) if isinstance(data, bytes) else data
    with Image.open(source) as image:
        return image.convert("RGB")


def fromdataurl(url):
    return load(base64.b64decode(url.split(",", 1)[1]))


def onscreen(frame):
    """A screen of replay's as the 640 x 480 canvas shows it: the text mode's 640 x 400 in
    the middle, black above and below."""
    if frame.size == (WIDTH, HEIGHT):
        return frame
    screen = Image.new("RGB", (WIDTH, HEIGHT))
    screen.paste(frame, (0, (HEIGHT - frame.height) // 2))
    return screen


def differences(a, b):
    """The pixels where two pictures of one size differ, as (x, y) in reading order."""
    if a.size != b.size:
        raise ValueError("pictures of different sizes: %s and %s" % (a.size, b.size))
    mask = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v else 0)
    box = mask.getbbox()
    if box is None:
        return []
    data = mask.crop(box).tobytes()
    width = box[2] - box[0]
    return [(box[0] + i % width, box[1] + i // width) for i, v in enumerate(data) if v]


def enlarged(frame, scale):
    """Each pixel an exact scale x scale square."""
    return frame.resize((frame.width * scale, frame.height * scale), Image.NEAREST)
