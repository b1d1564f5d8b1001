// The graphics library of the emulated VGA: the operations, constants and error codes the
// program draws with. Coordinates are pixels, (0, 0) top-left; drawing operations take
// coordinates relative to the current viewport and clip to it when clipping is on.
#pragma once

enum graphics_drivers { DETECT = 0, CGA = 1, MCGA = 2, EGA = 3, EGA64 = 4, EGAMONO = 5, VGA = 9 };

enum graphics_modes { EGALO = 0, EGAHI = 1, VGALO = 0, VGAMED = 1, VGAHI = 2 };

enum graphics_errors {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18,
};

enum line_styles { SOLID_LINE = 0 };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum putimage_ops { COPY_PUT = 0 };

// The EGA/VGA driver linked into the executable; registering it lets initgraph work without
// a driver file.
void EGAVGA_driver();
int registerbgidriver(void (*driver)());

void detectgraph(int* graphdriver, int* graphmode);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
void closegraph();
int graphresult();
const char* grapherrormsg(int errorcode);

// The background is palette entry 0, and the palette stays the default one: 0 (black) is the
// only background; any other sets grError.
void setbkcolor(int color);
void setcolor(int color);
// Solid lines only, NORM_WIDTH or THICK_WIDTH (else grError); a solid line has no pattern,
// so `upattern` is not used.
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setfillstyle(int pattern, int color);
void setviewport(int left, int top, int right, int bottom, int clip);

// Both clear to colour number 0, the background.
void cleardevice();
void clearviewport();
void line(int x1, int y1, int x2, int y2);
void circle(int x, int y, int radius);
void bar(int left, int top, int right, int bottom);
void rectangle(int left, int top, int right, int bottom);
void outtextxy(int x, int y, const char* textstring);

unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);
