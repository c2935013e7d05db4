// SPDX-License-Identifier: Zlib
// Drawing: the editor's picture (blocks, the flashing cursor, the player's
// start marker), text, the scaled window and its title.
// Callers draw into `screen`, then end their frame with presentScreen(). Draw
// into `screen` only through these operations: drawEditorScreen learns from
// them that the screen no longer shows its last frame.
#ifndef TUMBRIX_DRAW_H
#define TUMBRIX_DRAW_H

#include <cstddef>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

// The 320x240 surface every screen is drawn into (16 bits on the handheld,
// the display's depth on a desktop): the video surface itself unless the
// window is scaled or has the status bar. Set by openScreen.
extern SDL_Surface* screen;

// The interface's own colours; the blocks' are the core's BLOCK_COLOURS.
struct UiColour {
    Uint8 r, g, b;
};
const UiColour UI_WHITE = {255, 255, 255}; // text, the frame of what is open or chosen
const UiColour UI_BLACK = {0, 0, 0};
const UiColour UI_MARKER_GREY = {100, 100, 100};     // the player's start marker
const UiColour UI_FIELD_LINE_GREY = {128, 128, 128}; // the line under the name field
const UiColour UI_FRAME_GREY = {70, 70, 70};         // the overview's frame of a level
const UiColour UI_BAR_GREY = {48, 48, 48};           // the status bar's background

// The player's start marker: a grey square inside the cell of column 0, row 15.
const int MARKER_X = 2;
const int MARKER_Y = 122;
const int MARKER_SIZE = 4;

// Fills the whole screen black.
void clearScreen();

// Draws the editor screen (every cell, empty ones black; the cursor ring in
// the current colour, flashing from the first frame drawn; the grey 4x4
// start marker at (2, 122), inside the cell of column 0, row 15) in one pass
// into `screen`, and returns 1. Returns 0 without drawing when the screen still shows exactly this
// picture: same grid bytes, cursor place, colour and flash phase, and nothing else drawn since.
int drawEditorScreen();

// True when drawEditorScreen would draw: the picture differs from the one
// on screen, or the screen shows something else.
bool editorScreenOutdated();

// The screen's content and format are unknown (a new video mode): the next
// drawEditorScreen draws in full, with the colours mapped anew.
void forgetScreen();

// Draw's own state at its first value: no screen, nothing drawn or kept,
// the flash not started, the title not set (resetEditorState).
void resetDrawing();

// How long until the cursor's flash phase changes, in ms: 0 before the first
// frame has drawn the cursor.
Uint32 msUntilCursorFlash();

// Blits the whole source with its top-left corner at (x, y) of destination.
void apply_surface(int x, int y, SDL_Surface* source, SDL_Surface* destination);

// Renders one line of white text with its top-left corner at (x, y). Text
// screens clear the screen first and present once after their last line.
void drawText(int x, int y, const char* text);

// One line of a text screen: white text with its top-left corner at (x, y).
struct TextLine {
    int x, y;
    std::string text;
};

// Fills the screen black and draws the lines on it, as drawText would; a
// screen of the same lines shown lately is copied from the picture kept of
// it. With `forWindow` the lines are drawn as drawWindowText draws them (a
// screen of the desktop's own, not the handheld's); in a scaled window the
// picture kept is then the window's, of at most MOST_KEPT_WINDOW_SCREENS
// screens and 24 MB. The caller presents it.
void drawTextScreen(const TextLine* lines, int count, bool forWindow = false);
const int MOST_KEPT_WINDOW_SCREENS = 4;

// Forgets every text screen kept, so that the next one is drawn afresh.
void forgetKeptTextScreens();

// `number` in decimal appended to `to`, without the C library's formatting
// (which costs more than a step's drawing where a step formats a number).
void appendNumber(std::string& to, int number);

// The width in pixels of one line of text as drawText renders it (0 when
// it cannot be measured).
int textWidth(const char* text);

// True when text is well-formed UTF-8 (ASCII included). Names on a desktop
// are UTF-8; a name made elsewhere in another encoding shows its bytes one
// character each.
bool isUtf8(const std::string& text);

// `text` as it fits `room` pixels in `font`: whole, or cut at a character
// with "..." after it (a UTF-8 letter is never split).
std::string cutToWidth(TTF_Font* font, const std::string& text, int room);

// --- Text for the window's size (a --scale window) ---

// Vera at 10 x g_scale points, the size font10 has when enlarged g_scale
// times (font10 itself at scale 1): the font of text drawn at the window's
// resolution. NULL when it cannot be opened.
TTF_Font* windowFont();

// `text` in windowFont, white and anti-aliased on `background`, in the
// window's pixel format, as UTF-8 where it is well-formed UTF-8 (else one
// character a byte): a new surface the caller frees; NULL on failure.
SDL_Surface* renderWindowText(const std::string& text, const UiColour& background);

// Draws one line of white text with its top-left corner at screen pixel
// (x, y), for the window's size. Where `screen` is the window itself (the
// handheld, no --scale) this is drawText, pixel for pixel. In a scaled
// window the line is rendered at the window's resolution, anti-aliased on
// `background` (the colour it is drawn over), and laid over the enlarged
// picture at every present until the screen is cleared (clearScreen, a
// text screen, the editor screen drawn whole) or another line is drawn at
// the same (x, y).
void drawWindowText(int x, int y, const char* text, const UiColour& background = UI_BLACK);

// The width of a line as drawWindowText draws it, in screen pixels (rounded
// up in a scaled window).
int windowTextWidth(const char* text);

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
// above 1) and sets `screen` to NULL. Call before SDL_Quit.
void closeScreen();

// Shows what has been drawn into `screen`, each pixel as a g_scale-sized
// square, and the status bar under it where the window has one (drawn anew
// only when what it shows changed), and brings the window title up to date:
// the one way a picture reaches the display. Only the cells the editor
// screen changed are presented, the whole window after anything else (text,
// a new mode).
void presentScreen();

// Adds a rectangle of the window, in window pixels, to what the next
// presentScreen shows: for drawing outside the scaled picture.
void presentWindowRect(const SDL_Rect& rect);

// Sets the window title to the open level, the level count, its name and a
// trailing " *" while g_changes is set, or to "no level" while none is open.
// Formats the text and asks the window system only when one of those parts
// differs from the last title set.
void updateTitle();

// --- Pictures of other screens (the overview) ---

// Drawing over the picture presented last, changing only a few parts of it:
// until the next presentScreen, fillScreenRect, drawText and
// drawLevelPicture present only the rectangles they cover, instead of the
// whole window. Returns false, changing nothing, where the window flips
// between two buffers (the handheld): the one drawn into holds the frame
// before last, so the caller draws the whole picture.
bool drawOnlyParts();

// Fills a rectangle of `screen` with a colour; parts off the screen are left out.
void fillScreenRect(int x, int y, int w, int h, const UiColour& colour);

// Draws a level's 40x30 cells (column-major, as g_grid) with its top-left
// corner at (x, y), each block a blockSize-pixel square in its screen colour;
// 'e' and bytes that are no code are black. The picture must lie on the screen.
void drawLevelPicture(int x, int y, int blockSize, const unsigned char* cells);

// --- Drawing at the window's own resolution (a scaled window) ---
// Text enlarged g_scale times reads badly; a scaled window's own screens draw
// their text into the window itself, over the enlarged picture.

// The font at `points` points, opened once and kept for the run, from a copy
// in memory (no descriptor stays open); NULL when it cannot be opened.
TTF_Font* fontAtPoints(int points);

// Enlarges what has been drawn into `screen` since the last present into the
// window now. Until the next presentScreen nothing more is enlarged, so that
// the drawing below, straight into the window, stays as it is drawn.
void enlargeScreenNow();

// Fills a rectangle of the window (window pixels) with a colour, and has the
// next presentScreen show it.
void fillWindowRect(int x, int y, int w, int h, const UiColour& colour);

// The same for a rectangle of any surface (the window's own rows drawn by
// their owner, the status bar), clipped to it, without presenting: whole
// rows of 32-bit pixels copied (SDL's fill stores one pixel at a time).
// Returns the rectangle filled (empty when it lies off the surface).
SDL_Rect fillWindowPixels(SDL_Surface* surface, int x, int y, int w, int h, const UiColour& colour);

// Draws `text` in white, smoothed on black, with its top-left corner at
// window pixel (x, y), cut to `room` pixels like cutToWidth; the next
// presentScreen shows it. Returns the width drawn.
int drawTextAtWindowPixel(TTF_Font* font, int x, int y, const std::string& text, int room);

// The same for a few words drawn again and again (a top line's): rendered
// once and kept, whole (the caller leaves them room).
int drawWordsAtWindowPixel(TTF_Font* font, int x, int y, const std::string& text);

// Draws the number right-aligned so that it ends at window pixel x, from
// digits rendered once per font (the font's digits are all equally wide).
void drawNumberAtWindowPixel(TTF_Font* font, int rightX, int y, int number);

// A picture of the screen and of the window's picture rows (not the status
// bar), to be shown again without drawing it.
// Its format's fields are kept beside its address, which a later video
// mode's format may take.
struct KeptPicture {
    const SDL_PixelFormat* format;
    Uint8 bitsPerPixel;
    Uint32 rmask, gmask, bmask;
    int scale;
    std::string screenPixels, windowPixels;
};

// Keeps what `screen` and the window show now (after enlargeScreenNow).
void keepPicture(KeptPicture& kept);

// Shows a kept picture again: the screen and the window as they were kept
// (32-bit pixels copied with the processor's wide vectors where it has
// them); the next presentScreen shows the whole window. False, showing
// nothing, when the video mode changed since.
bool showKeptPicture(const KeptPicture& kept);

// Pictures kept to show again, each under a key that names all that decides
// its pixels but the video mode (which showKeptPicture checks); past
// `most` pictures or `mostBytes` bytes of them, the least recently shown goes.
class KeptPictures {
  public:
    KeptPictures(size_t most, size_t mostBytes) : most_(most), mostBytes_(mostBytes) {}
    // Shows the picture kept under `key` again; false when none is, or when
    // it no longer fits the video mode (it is dropped then).
    bool show(const std::string& key);
    // Keeps what the screen and the window show now (after
    // enlargeScreenNow) under `key`.
    void keep(const std::string& key);
    void forget() {
        pictures_.clear();
    }

  private:
    struct Entry {
        std::string key;
        unsigned long used;
        KeptPicture picture;
    };
    std::vector<Entry> pictures_;
    size_t most_, mostBytes_;
    unsigned long uses_ = 0;
};

#endif
