// SPDX-License-Identifier: Zlib
// The overview screen: every level of the list as a thumbnail, in pages, to
// choose, open, move and rename levels.
#ifndef TUMBRIX_OVERVIEW_H
#define TUMBRIX_OVERVIEW_H

// Where the thumbnails of a list of a given length stand on the screen.
struct OverviewLayout {
    int blockSize;      // screen pixels per block: 2 while the whole list fits one page
                        // of such thumbnails, otherwise 1
    int columns, rows;  // thumbnails across and down a page
    int perPage, pages; // thumbnails on a full page; pages (at least 1)
    int firstX, firstY; // top-left pixel of a page's first thumbnail
    int stepX, stepY;   // from one thumbnail to the next across and down
    int width, height;  // of a thumbnail: 40 and 30 blocks of blockSize pixels
};

// The layout for `count` levels (0 to 254).
OverviewLayout overviewLayout(int count);

// The page (from 0) that shows level `number` (from 1).
int overviewPage(const OverviewLayout& layout, int number);

// The top-left pixel of level `number`'s thumbnail on its page.
void thumbnailPlace(const OverviewLayout& layout, int number, int& x, int& y);

// The level shown at screen pixel (x, y) on `page` (its thumbnail or its
// number), or 0 for none.
int levelAt(const OverviewLayout& layout, int count, int page, int x, int y);

// Where the overview's cursor goes from level `chosen` for a press of the
// joystick (one place left or right, one row up or down) or of L and R (the
// same place on the previous or next page, or place `place` of that page
// when it is given); it stays within 1..count, and a page turn past the
// first or last page leaves it where it is.
int overviewCursorAfter(const OverviewLayout& layout, int count, int chosen, int button,
                        int place = -1);

// Shows the overview with the cursor on the open level and waits: the
// joystick moves the cursor, L, R and the wheel turn pages, B let go or a
// click opens the chosen level (after the save question when the open level
// has unsaved edits), B held carries the chosen level with the joystick and
// L/R and puts it down where it is let go, a thumbnail dragged with the
// mouse onto another place moves there (each move writes the list once), the
// volume buttons move the chosen level one place, F2 renames it; SELECT,
// START, Tab and Escape go back to the editor screen (Escape first puts a
// carried level back). A ring move draws and presents only the rings and the
// top line; in a scaled window the text is drawn at the window's resolution,
// with each level's name under its number, and the pages seen in this
// showing are kept as pictures. Returns WINDOW_CLOSED when the window system
// asked to close the window (the caller saves and quits), otherwise 0.
int showOverview();

#endif
