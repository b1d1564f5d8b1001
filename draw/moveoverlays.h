// Moving an overlay across the pattern with the saved snapshots, without redrawing it.
#pragma once

void movebar(int dx, int dy);
void movetext(int dx, int dy);
