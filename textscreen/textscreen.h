// A page of ordinary text in the pattern colour, between two stretches of graphics.
#pragma once

void textscreen(int graphdriver, int graphmode, int colour);
