"""Key presses as a browser's keyboard gives them (DevTools Input.dispatchKeyEvent), each
beside the brellix-replay token of the keystroke the program must get for it.

A Press holds the event's fields: the key's place (`code`), what the layout typed or
named (`key`, and `text` for a character), the modifiers and the keypad's location.
"""

SHIFT = 8  # DevTools' modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8
CTRL = 2
ALT = 1

# The US layout: each printable character's key and whether Shift types it.
_US_ROWS = [
    ("Backquote", "`~"), ("Digit1", "1!"), ("Digit2", "2@"), ("Digit3", "3#"), ("Digit4", "4$"),
    ("Digit5", "5%"), ("Digit6", "6^"), ("Digit7", "7&"), ("Digit8", "8*"), ("Digit9", "9("),
    ("Digit0", "0)"), ("Minus", "-_"), ("Equal", "=+"), ("BracketLeft", "[{"),
    ("BracketRight", "]}"), ("Backslash", "\\|"), ("Semicolon", ";:"), ("Quote", "'\""),
    ("Comma", ",<"), ("Period", ".>"), ("Slash", "/?"), ("Space", "  "),
]
US = {}
for _code, _pair in _US_ROWS:
    US.setdefault(_pair[0], (_code, False))
    US.setdefault(_pair[1], (_code, True))
for _letter in "abcdefghijklmnopqrstuvwxyz":
    US[_letter] = ("Key" + _letter.upper(), False)
    US[_letter.upper()] = ("Key" + _letter.upper(), True)

# Windows virtual key codes, which Chromium wants for keys that do something by default.
_VK = {"Escape": 27, "Enter": 13, "Tab": 9, "Space": 32, "Backspace": 8, "ArrowLeft": 37,
       "ArrowUp": 38, "ArrowRight": 39, "ArrowDown": 40, "Home": 36, "End": 35, "PageUp": 33,
       "PageDown": 34, "Insert": 45, "Delete": 46}


class Press:
    """One key pressed and released, and the replay token of its keystroke."""

    def __init__(self, code, key, token, text=None, modifiers=0, location=0):
        self.event = {"code": code, "key": key, "modifiers": modifiers}
        if text:
            self.event["text"] = text
            self.event["unmodifiedText"] = text
        if location:
            self.event["location"] = location
        vk = _VK.get(code) or _VK.get(key)
        if vk is None and len(key) == 1 and key.isalnum():
            vk = ord(key.upper())
        if vk:
            self.event["windowsVirtualKeyCode"] = vk
        self.token = token

    def __repr__(self):
        return "%s/%s" % (self.event["code"], self.event["key"])


def char(c):
    """A character typed on the US layout."""
    code, shift = US[c]
    return Press(code, c, c, text=c, modifiers=SHIFT if shift else 0)


def named(name, token=None, modifiers=0):
    """A key without a character: Escape, the arrows, Home, ..."""
    return Press(name, name, token or {"Escape": "Esc", "ArrowUp": "Up", "ArrowDown": "Down",
                                       "ArrowLeft": "Left", "ArrowRight": "Right"}[name],
                 modifiers=modifiers)


def shiftedarrow(name):
    """Shift with a grey arrow key: the keystroke of the keypad arrow with Shift."""
    digit = {"ArrowUp": "8", "ArrowDown": "2", "ArrowLeft": "4", "ArrowRight": "6"}[name]
    return Press(name, name, "KP" + digit, modifiers=SHIFT)


# The keypad's digits, and what they are without Num Lock.
_KEYPAD_NAV = {"0": "Insert", "1": "End", "2": "ArrowDown", "3": "PageDown", "4": "ArrowLeft",
               "5": "Clear", "6": "ArrowRight", "7": "Home", "8": "ArrowUp", "9": "PageUp"}
_NAV_TOKEN = {"Insert": "Ins", "End": "End", "ArrowDown": "Down", "PageDown": "PgDn",
              "ArrowLeft": "Left", "ArrowRight": "Right", "Home": "Home", "ArrowUp": "Up",
              "PageUp": "PgUp"}


def keypad(digit, numlock, shift=False):
    """A keypad digit key. The layout types the digit when exactly one of Num Lock and
    Shift is on, as on a PC; otherwise the key is the arrow or the like it is marked with,
    and the BIOS gives that key's keystroke (the keypad 8 without the digit is Up's)."""
    code = "Numpad" + digit
    modifiers = SHIFT if shift else 0
    if numlock != shift:
        return Press(code, digit, "KP" + digit, text=digit, modifiers=modifiers, location=3)
    name = _KEYPAD_NAV[digit]
    return Press(code, name, _NAV_TOKEN[name], modifiers=modifiers, location=3)


def keypadop(c):
    code = {"+": "NumpadAdd", "-": "NumpadSubtract", "*": "NumpadMultiply",
            "/": "NumpadDivide"}[c]
    return Press(code, c, "KP" + c, text=c, location=3)


def layout(code, c, scan, modifiers=0):
    """A key of another layout: the character it types there, at its own place; the token
    is the raw keystroke, that character with the place's scan code."""
    return Press(code, c, "0x%02X%02X" % (scan, ord(c)), text=c, modifiers=modifiers)
