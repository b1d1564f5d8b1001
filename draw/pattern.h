// The cross-hatch grid and the five circles that fill the screen.
#pragma once

void drawpattern(int colour, int step);
