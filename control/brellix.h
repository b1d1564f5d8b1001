// The program's entry routine: start-up, the command loop, and the closing text.
#pragma once

void brellix();
