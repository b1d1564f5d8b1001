// Draws the colour bar and the legend box over the pattern and takes the four snapshots.
#pragma once

void drawoverlays(int colour, bool flip);
