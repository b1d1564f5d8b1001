// One keystroke from the BIOS keyboard service.
#pragma once

// Waits for a key; stores its scan code in `scan` and returns its character (0 for none).
int readkey(int& scan);
