// The console of the PC text mode that closegraph returns to.
#pragma once

// The whole attribute of the characters written from now on: foreground in the low four
// bits, background in the next three, blink in the top bit.
void textattr(int newattr);
// Writes at the cursor: '\n' moves one row down in the same column, '\r' to the left edge.
int cputs(const char* str);
// Waits for one keystroke and returns its character (0 for keys without one), no echo.
int getch();
