#include "textscreen/textscreen.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "textscreen/page.h"

void textscreen(int graphdriver, int graphmode, int colour) {
  closegraph();
  textattr(colour);  // foreground colour on black, no blinking
  for (const char* line : page) cputs(line);
  cputs(pageprompt);
  getch();  // any key returns, whatever it is
  // The copies are the routine's own: a failed re-entry cannot change the run's values,
  // and it is not reported.
  initgraph(&graphdriver, &graphmode, "");
}
