// SPDX-License-Identifier: Zlib
// The window: the video mode and `screen`, the rectangles drawn since the
// last present, enlarging the screen into a scaled window with the lines
// laid over it, presenting (with the status bar), and the title.
// Callers draw into `screen` through the picture's and the text's rooms, then
// end their frame with presentScreen().
#ifndef TUMBRIX_WINDOW_H
#define TUMBRIX_WINDOW_H

#include <SDL.h>

#include "fonts.h"

// The 320x240 surface every screen is drawn into (16 bits on the handheld,
// the display's depth on a desktop): the video surface itself unless the
// window is scaled or has the status bar. Set by openScreen.
extern SDL_Surface* screen;

// Sets the video mode at the depth the editor draws at (the display's own on
// a desktop, so that presenting copies pixels without converting them and
// colours stay exact; the handheld's 16 bits where no window system shows
// the editor): a 320x240 window with `screen` the
// video surface itself (scale 1 without the status bar, as on the handheld),
// or a window `scale` times as wide and high, with the status bar's rows
// under the picture when g_statusBar is set, and `screen` a 320x240 surface
// of the window's pixel format that presenting enlarges. Returns 0, or -1
// after reporting the failure.
int openScreen(int scale);

// The same at another depth, as a display of that depth would give.
int openScreenAtDepth(int scale, int depth);

// Frees the 320x240 drawing surface when it is not the window itself (scale
// above 1) and sets `screen` to NULL, with everything kept for the video
// mode. Call before SDL_Quit.
void closeScreen();

// True where `screen` is not the window but enlarged into it.
bool scaledWindow();

// Fills the whole screen black.
void clearScreen();

// Blits the whole source with its top-left corner at (x, y) of destination.
void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination);

// Fills a rectangle of `screen` with a colour; parts off the screen are left out.
void fillScreenRect(int x, int y, int w, int h, const UiColour& colour);

// --- What the next present shows ---

// A rectangle of `screen` (whole inside it) drawn since the last present.
void updateScreenRect(int x, int y, int w, int h);

// The whole window is to be presented.
void updateWholeWindow();

// True when the next present sends the whole window.
bool wholeWindowPending();

// Something other than the editor's picture was drawn over `screen` at
// (x, y, w, h): presented whole, or only there while drawing only parts.
void screenOverwritten(int x, int y, int w, int h);

// Whether `screen` still shows the editor's picture as drawEditorScreen
// left it; every other drawing through these rooms clears it.
bool editorPictureOnScreen();
void markEditorPictureOnScreen(bool shown);

// The screen's content is unknown (a new video mode): the next present
// sends the whole window.
void forgetScreenContent();

// Adds a rectangle of the window, in window pixels, to what the next
// presentScreen shows: for drawing outside the scaled picture.
void presentWindowRect(const SDL_Rect& rect);

// Lays `surface` (in the window's format, see-through where it has a colour
// key) over a scaled window's picture at screen pixel (x, y), at every
// present until the screen is cleared or another surface is laid at the
// same (x, y). Takes a reference to the surface.
void layOverWindow(int x, int y, SDL_Surface* surface);

// Takes the surface laid at (x, y) off the window, if any; what is under it
// shows again where that part of the screen is drawn next.
void takeOffWindow(int x, int y);

// Forgets the surfaces laid over the window.
void forgetWindowLines();

// Shows what has been drawn into `screen`, each pixel as a g_scale-sized
// square, and the status bar under it where the window has one (drawn anew
// only when what it shows changed), and brings the window title up to date:
// the one way a picture reaches the display. Only the rectangles drawn are
// presented, the whole window after anything else (a new mode).
void presentScreen();

// Sets the window title to the open level, the level count, its name and a
// trailing " *" while g_changes is set, or to "no level" while none is open.
// Formats the text and asks the window system only when one of those parts
// differs from the last title set.
void updateTitle();

// The editor screen's cell (x, y) under the mouse pointer, outlined faintly
// in a window scaled 2 times or more, over the enlarged picture where it is
// enlarged next; x < 0: none. The caller draws the cell anew when it changes.
void outlinePointerCell(int x, int y);

// The window's own state at its first value: no screen, nothing to present,
// the title not set (resetEditorState).
void resetWindow();

// --- Drawing over parts of the picture presented (the overview) ---

// Drawing over the picture presented last, changing only a few parts of it:
// until the next presentScreen, fillScreenRect, drawText and
// drawLevelPicture present only the rectangles they cover, instead of the
// whole window. Returns false, changing nothing, where the window flips
// between two buffers (the handheld): the one drawn into holds the frame
// before last, so the caller draws the whole picture.
bool drawOnlyParts();

// Enlarges what has been drawn into `screen` since the last present into the
// window now. Until the next presentScreen nothing more is enlarged, so that
// the drawing below, straight into the window, stays as it is drawn.
void enlargeScreenNow();

// Fills a rectangle of the window (window pixels) with a colour, and has the
// next presentScreen show it.
void fillWindowRect(int x, int y, int w, int h, const UiColour& colour);

#endif
