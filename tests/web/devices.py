"""Phones and a tablet, emulated in Chromium with touch and no keyboard: the picture placed
at the largest whole scale in portrait, in landscape and after turning each way, and every
command of the program reached by touch, with the canvas equal to replay's after each."""

import images
from fixture import PageCase, replaytokens, shared

# (name, CSS width and height in portrait, device pixel ratio) and where the picture goes,
# in device pixels: (scale, left, top) in portrait, then in landscape.
DEVICES = [
    ("phone 390 x 844 at 3", 390, 844, 3, (1, 265, 1026), (2, 626, 105)),
    ("phone 360 x 640 at 3", 360, 640, 3, (1, 220, 720), (2, 320, 60)),
    ("tablet 820 x 1180 at 2", 820, 1180, 2, (2, 180, 700), (3, 220, 100)),
]

# Each button of the pad by its spoken name, and the replay token of the key it gives.
COLOURS = [("blue (b)", "b"), ("green (g)", "g"), ("cyan (c)", "c"), ("red (r)", "r"),
           ("magenta (m)", "m"), ("brown (y)", "y"), ("light grey (w)", "w"),
           ("light blue (B)", "B"), ("light green (G)", "G"), ("light cyan (C)", "C"),
           ("light red (R)", "R"), ("light magenta (M)", "M"), ("yellow (Y)", "Y"),
           ("white (W)", "W")]
COMMANDS = COLOURS + [
    ("finer grid (+)", "KP+"), ("finer grid (+)", "KP+"), ("coarser grid (-)", "KP-"),
    ("flip the colour bar (f)", "f"),
    ("legend box up", "Up"), ("legend box left", "Left"), ("legend box down", "Down"),
    ("legend box right", "Right"), ("legend box right", "Right"),
    ("colour bar up", "KP8"), ("colour bar left", "KP4"), ("colour bar down", "KP2"),
    ("colour bar right", "KP6"), ("colour bar right", "KP6"),
    ("reset (*)", "KP*"), ("coarser grid (-)", "KP-"),
    ("text page (t)", "t"), ("green (g)", "g"),  # any key leaves the text page
]
# Swipes on the picture: one finger the legend box, two the colour bar. (dx, dy) in CSS px.
SWIPES = [((120, 0), 1, "Right"), ((0, 120), 1, "Down"), ((-120, 0), 1, "Left"),
          ((0, -120), 1, "Up"), ((0, -120), 2, "KP8"), ((-120, 0), 2, "KP4"),
          ((120, 0), 2, "KP6"), ((0, 120), 2, "KP2")]


class Devices(PageCase):
    mobile = True

    def expectplace(self, width, height, dpr, place, label):
        scale, left, top = place
        self.assertEqual(self.page.evaluate(
            "[innerWidth, innerHeight, visualViewport.scale, brellix.scale, brellix.left,"
            " brellix.top, brellix.cut, document.getElementById('notice').hidden]"),
            [width, height, 1, scale, left, top, False, True], label)
        shot = images.load(self.page.screenshot())
        self.assertEqual(shot.size, (width * dpr, height * dpr), label)
        expected = images.Image.new("RGB", shot.size)
        expected.paste(images.enlarged(self.first, scale), (left, top))
        wrong = images.differences(shot, expected)
        self.assertEqual(len(wrong), 0, "%s: first wrong device pixel at %s"
                         % (label, wrong[:1]))

    def turn(self, width, height, dpr):
        self.page.resize(width, height, dpr, mobile=True)
        self.page.waitfor("innerWidth === %d && innerHeight === %d" % (width, height),
                          what="the turn")
        # The layout follows the resize event: let it run before the page is read.
        self.page.evaluate("new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))",
                           awaitpromise=True)

    def test_picture_placed_in_both_orientations_and_after_turning(self):
        self.first = replaytokens([]).frames[0]
        for name, w, h, dpr, portrait, landscape in DEVICES:
            for order in (("portrait", "landscape", "portrait"),
                          ("landscape", "portrait", "landscape")):
                with self.subTest(name, turns=order):
                    views = {"portrait": (w, h, portrait), "landscape": (h, w, landscape)}
                    self.width, self.height, self.scale = views[order[0]][0], \
                        views[order[0]][1], dpr
                    self.open()
                    for i, orientation in enumerate(order):
                        width, height, place = views[orientation]
                        if i:
                            self.turn(width, height, dpr)
                        self.expectplace(width, height, dpr, place,
                                         "%s, %s after %s" % (name, orientation, order[:i]))
                    self.tearDown()

    def centre(self, selector):
        return self.page.evaluate(
            "(b => [b.left + b.width / 2, b.top + b.height / 2])"
            "(document.querySelector(%r).getBoundingClientRect())" % selector)

    def padshown(self):
        return not self.page.evaluate("document.getElementById('pad').hidden")

    def test_every_command_by_touch(self):
        tokens = [t for _, t in COMMANDS] + [t for _, _, t in SWIPES] + ["Esc"]
        expected = replaytokens(tokens)
        self.assertEqual(len(expected.frames), len(tokens))  # Esc shows no screen
        for name, w, h, dpr, _, _ in DEVICES:
            with self.subTest(name):
                self.width, self.height, self.scale = w, h, dpr
                self.open()
                self.assertFalse(self.padshown())
                self.expectscreen(expected.frames[0], False, name + " first")
                # A tap on the picture shows the pad.
                self.page.tap(*self.centre("#screen"))
                self.page.waitfor("!document.getElementById('pad').hidden", what="the pad")
                count = 0
                for label, token in COMMANDS:
                    if not self.padshown():  # it went after a few seconds untouched
                        self.page.tap(*self.centre("#screen"))
                        self.page.waitfor("!document.getElementById('pad').hidden")
                    self.page.tap(*self.centre('#pad button[aria-label="%s"]' % label))
                    count += 1
                    self.waitscreen(count)
                    self.expectscreen(expected.frames[count], expected.textmode[count],
                                      "%s %d %s" % (name, count, label))
                # A tap on the picture hides the pad again.
                self.page.tap(*self.centre("#screen"))
                self.page.waitfor("document.getElementById('pad').hidden", what="no pad")
                for (dx, dy), fingers, token in SWIPES:
                    x, y = self.centre("#screen")
                    self.page.swipe((x, y), (x + dx, y + dy), fingers)
                    count += 1
                    self.waitscreen(count)
                    self.expectscreen(expected.frames[count], False,
                                      "%s %d swipe %s" % (name, count, token))
                self.assertFalse(self.padshown())  # a swipe is no tap
                self.page.tap(*self.centre("#screen"))
                self.page.waitfor("!document.getElementById('pad').hidden")
                self.page.tap(*self.centre('#pad button[aria-label="end (Esc)"]'))
                self.page.waitfor("brellix.exitstatus !== null", what="the end")
                self.assertEqual(self.page.evaluate(
                    "[brellix.exitstatus, document.getElementById('closing').textContent,"
                    " document.getElementById('pad').hidden]"),
                    [expected.status, expected.out, True])
                self.tearDown()


__all__ = ["Devices", "shared"]
