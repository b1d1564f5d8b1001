/*
 * Holds the fixed text that textscreen() shows between two stretches of graphics: it passes the
 * strings to cputs in array order, then the prompt, and waits for a key. The prompt relies on the
 * last string's line end to start at the left of its own row. The array must keep 24 entries,
 * since with fewer the rest would be null pointers handed to cputs. The include is needed for
 * linking: a const object at namespace scope is internal by default, and the header's extern
 * declarations make both names visible to textscreen.cpp.
 */
#include "textscreen/page.h"

// Running prose to fill the page; each line ends in line feed then carriage return, and
// none reaches the 80th column, so the page fills 24 rows and never scrolls.
const std::array<const char*, 24> page{{
    "The graphics library draws on a screen of pixels, each a colour number that's\n\r",
    "an index into the palette. Before drawing, a program must find out which kind\n\r",
    "of adapter is present and enter a graphics mode with a driver that serves it.\n\r",
    "The driver can be loaded from a file at run time, or registered with a library\n\r",
    "call, in advance, when it is linked into the executable, so no file is needed.\n\r",
    "Once graphics mode is entered, every drawing setting has its default: all the\n\r",
    "screen is the viewport, the colour is white, the lines are solid and a pixel\n\r",
    "wide, and text is in the small bitmap font, left to right, at size one.\n\r",
    "A viewport restricts drawing to a rectangle on the screen, and moves the origin\n\r",
    "of all coordinates to its top-left corner; with clipping turned on, any part of\n\r",
    "a line, a circle or a character outside the rectangle is not drawn at all.\n\r",
    "Lines are drawn in the current colour and line style between two end points,\n\r",
    "both of them are included. A thick line is three pixels wide, its extra\n\r",
    "pixels lying on either side of the true line, so that a grid drawn with thick\n\r",
    "lines stays evenly spaced. Circles are drawn round a centre with a radius; on\n\r",
    "a mode whose pixels are square they need no correction and appear round.\n\r",
    "Filled rectangles use the fill style and the fill colour, which are apart from\n\r",
    "the drawing colour, so that a bar may be filled in one colour, and framed\n\r",
    "in another. A rectangle of the screen may be saved in a buffer, and put back\n\r",
    "later, in the same place, or elsewhere. The size of a buffer depends only on\n\r",
    "the width and the height of the rectangle, and one buffer serves anywhere.\n\r",
    "When a program has finished with graphics, it closes the graphics system, which\n\r",
    "restores the text mode that was active before, and releases the memory it used.\n\r",
    "It keeps nothing else.\n\r",
}};

// Three times 23 characters and two separators of 5 make 79, so the prompt too stops short of the
// 80th column and does not wrap on the bottom row.
const char* const pageprompt =
    "PRESS ANY KEY TO RETURN  -  PRESS ANY KEY TO RETURN  -  PRESS ANY KEY TO RETURN";
