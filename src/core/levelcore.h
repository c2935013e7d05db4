// SPDX-License-Identifier: Zlib
// The level core: the level and list file formats, the rules by which a list
// name is kept or dropped, the customN name search, the atomic writer, the
// level directory's lock and the leftover temporaries. Plain functions on
// plain values, no SDL and no editor state: the editor, tumbrix-levels and
// the ARM build all use it.
#ifndef TUMBRIX_LEVELCORE_H
#define TUMBRIX_LEVELCORE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// --- The level file ---

// A level is 40 columns by 30 rows. Cells are kept column by column, as the
// editor's grid is: the cell of column x, row y is index x * 30 + y.
const int LEVEL_COLUMNS = 40;
const int LEVEL_ROWS = 30;
const int LEVEL_CELLS = LEVEL_COLUMNS * LEVEL_ROWS;
// On the handheld's screen every cell is an 8x8 pixel square, so that a
// level fills the 320x240 screen.
const int CELL_SIZE = 8;
// 30 rows of 40 codes, each row ending in LF.
const int LEVEL_FILE_BYTES = LEVEL_ROWS * (LEVEL_COLUMNS + 1);
// A cell the file had no byte for (short or missing file): drawn empty, saved as 'e'.
const unsigned char MISSING_CELL = 0xFF;

inline int levelCellIndex(int x, int y) {
    return x * LEVEL_ROWS + y;
}

// A block code, its screen colour and the colour's name.
struct BlockColour {
    char code;
    unsigned char r, g, b;
    const char* name;
};

// The six block codes with their colours, in the order X cycles through them.
const int BLOCK_COLOUR_COUNT = 6;
extern const BlockColour BLOCK_COLOURS[BLOCK_COLOUR_COUNT];

// The empty cell's colour, black; with BLOCK_COLOURS the seven colours of a level.
const BlockColour EMPTY_COLOUR = {'e', 0, 0, 0, "black"};

// The colour of a block code, or NULL for 'e' and for bytes that are no code.
const BlockColour* blockColourOf(int code);

// True for the seven codes: 'e' and the six block codes.
bool isLevelCode(int code);

// What reading a level file found, beyond its cells.
struct LevelReading {
    unsigned char cells[LEVEL_CELLS]; // column-major; MISSING_CELL where the file had no byte
    int error;                        // 0, or the errno that stopped opening or reading
    bool notRegular;                  // the path is not a regular file (nothing was read)
    bool shortFile;                   // fewer bytes than 30 full rows
    bool longFile;                    // bytes after the 30th row's line end
    bool crlfRows;                    // some row ended in CR LF, read as if it ended in LF
    int badRow, badColumn;            // 1-based place of the first byte that is no code; 0 if none
    int badLineEndRow; // 1-based row whose line end is neither LF nor CR LF; 0 if none
};

// Reads the bytes of a level file as the editor does: row by row, 40 cells,
// then a line end (LF, or CR LF, which counts as one). Pure: no file access.
void parseLevel(const std::string& bytes, LevelReading& out);

// Opens and parses a level file. Never blocks (a FIFO is not read) and reads
// at most one level's worth of bytes. A path that is not a regular file, or
// cannot be read, leaves every cell MISSING_CELL and sets error/notRegular.
void readLevelFile(const std::string& path, LevelReading& out);

// The 1230 bytes of a level file for the cells; bytes that are no code are
// written as 'e'.
std::string formatLevel(const unsigned char cells[LEVEL_CELLS]);

// Opens a file for reading only when it is a regular file, and checks again
// on the opened descriptor (close-on-exec, non-blocking), so that a FIFO
// swapped in between cannot block a read. Returns the descriptor, or -1 with
// `notRegular` set or errno telling why.
int openRegularForReading(const std::string& path, bool& notRegular);

// The path of `name` in `directory`, with a slash between them unless the
// directory is empty or ends in one.
std::string pathIn(const std::string& directory, const std::string& name);

// --- The level-list file ---

// The list's cap, written once: MAX_LEVELS_TEXT spells it in messages.
#define TUMBRIX_MAX_LEVELS 254
#define TUMBRIX_TEXT_OF(number) #number
#define TUMBRIX_NUMBER_TEXT(number) TUMBRIX_TEXT_OF(number)
#define MAX_LEVELS_TEXT TUMBRIX_NUMBER_TEXT(TUMBRIX_MAX_LEVELS)
const int MAX_LEVELS_IN_LIST = TUMBRIX_MAX_LEVELS;
// Why no level can be added to a list of MAX_LEVELS_IN_LIST names.
const char* const LIST_FULL_REASON = "the list is full (" MAX_LEVELS_TEXT " levels)";
const std::size_t MAX_NAME_BYTES = 255;
const char* const LIST_FILE_NAME = "level-list";
// The editor's temporary files in the level directory start with this.
const char* const TEMPORARY_PREFIX = ".tumbrix-save-";
// True for a name that starts with TEMPORARY_PREFIX.
bool isTemporaryName(const std::string& name);
// The copy a change of case on a card that folds case keeps until the new
// spelling is confirmed starts with this (levelnames).
const char* const RENAME_COPY_PREFIX = ".tumbrix-rename-";
// True for a name that starts with RENAME_COPY_PREFIX: the list never
// names such a file.
bool hasRenameCopyPrefix(const std::string& name);
// True for the names rename copies are given: RENAME_COPY_PREFIX and 16
// hexadecimal digits. Only files of such a name are ever settled.
bool isRenameCopyName(const std::string& name);

// Why a list line was kept or dropped, in the order the checks are made.
enum NameVerdict {
    NAME_KEPT,
    NAME_EMPTY,
    NAME_TOO_LONG, // over 255 bytes
    NAME_HAS_NUL,
    NAME_HAS_SLASH,
    NAME_DOT,         // "." or ".."
    NAME_LIST_ITSELF, // "level-list"
    NAME_TEMPORARY,   // one of the editor's temporary files or rename copies
    NAME_MISSING,     // no file of that name
    NAME_NOT_REGULAR, // a directory, FIFO, device or socket (a symlink by its target)
    NAME_PAST_LIMIT   // after the 254th kept name, a name the rules allow (its file
                      // is not looked for)
};

// A plain description of a verdict, for stderr lines and findings.
const char* nameVerdictText(NameVerdict verdict);

// The verdict of the rules on a name alone, without looking for its file:
// NAME_KEPT when they allow it.
NameVerdict judgeNameRules(const std::string& name);

// The verdict on one name (without its line end) for a level directory
// ("./data/levels/" in the editor), apart from the count limit.
NameVerdict judgeName(const std::string& levelDirectory, const std::string& name);

// One line of the list file as the reader saw it.
struct ListLine {
    int number;       // 1-based line number
    std::string name; // the name as kept (CR removed when crRemoved); at most 256 bytes
    NameVerdict verdict;
    bool endsInCr;  // the line ended in CR before its LF
    bool crRemoved; // name and verdict are for the line without its trailing CR: kept
                    // so when only that names a level file; for a dropped line, when
                    // the line with its CR names nothing at all
};

// What reading the whole list found.
struct ListSummary {
    int error;       // 0, or the errno that stopped opening or reading
    bool notRegular; // the list file is not a regular file (nothing was read)
    bool noLineEnd;  // the file holds no LF at all: read as an empty list
    int lines;       // lines seen
    int kept;        // names kept (at most 254)
    int pastLimit;   // names the rules allow, dropped after the 254th kept one
};

// Reads the list file of a level directory line by line, in bounded memory,
// without blocking, and calls onLine for every line with its verdict. Names
// are kept in file order up to the 254th; a file without any LF counts as
// empty (onLine is not called). A last line without LF is still a line; the
// nothing after a final LF is not. A line that ends in CR is read without it
// when only the name without it names a level file. Returns the summary;
// nothing is created. A read error can come after some lines were handed on.
ListSummary readLevelList(const std::string& levelDirectory,
                          const std::function<void(const ListLine&)>& onLine);

// The list file's bytes for the names: each followed by one LF.
std::string formatLevelList(const std::string* names, int count);

// --- Files in the level directory ---

// Puts into `name` the first name customN, N counting up from `from`, under
// which nothing (not even a dangling symlink) stands in the level directory.
// Stops at the first answer other than "no such file" or "exists", and after
// FREE_NAME_TRIES names: returns -1 with errno set (EEXIST when every name
// tried was taken) and `name` the last name tried; 0 when one was found.
const int FREE_NAME_TRIES = 100000;
int freeLevelName(const std::string& levelDirectory, int from, std::string& name);

// The steps of the atomic writer that a test may replace: an option of each
// call, never a switch of the whole program.
struct AtomicWriteSteps {
    // Sets the permission bits of the open temporary (fchmod).
    int (*changeMode)(int fd, mode_t mode);
};
extern const AtomicWriteSteps SYSTEM_WRITE_STEPS;

// Writes content to a temporary file in the level directory, syncs it and
// renames it over path, so that path holds the old or the new content
// whatever happens. When path is a regular file that already holds exactly
// content, nothing is written (no wear on a card, and a write-protected card
// does not fail). The new file keeps only the permission bits of an old
// regular file (a symlink is replaced, never followed); otherwise 0666 less
// the umask. The temporary is created with those bits, so only bits the
// umask takes away need a change of mode afterwards; a file system that
// holds no modes (a FAT or exFAT card: EPERM, ENOSYS, EOPNOTSUPP) does not
// fail the save. Reports a failure on stderr and returns -1 with errno
// telling why; 0 on success.
int writeFileAtomically(const std::string& levelDirectory, const std::string& path,
                        const std::string& content);
int writeFileAtomically(const std::string& levelDirectory, const std::string& path,
                        const std::string& content, const AtomicWriteSteps& steps);

// Reads a whole regular file of at most `limit` bytes into bytes, without
// blocking. Returns 0, or -1 with errno set (EFBIG when it is longer, EISDIR
// when it is no regular file).
int readSmallFile(const std::string& path, std::string& bytes, std::size_t limit);

// Puts content under path, which must be free: the name is created
// exclusively (so nothing is ever replaced, and a name the card refuses
// fails before anything else is written), then filled as the atomic writer
// fills a file (a temporary beside it, synced, renamed over it) and read
// back. A crash leaves the name empty or whole; a driver whose rename loses
// its source loses only the temporary. The new file gets the permission bits
// `mode` where the card keeps them. Reports nothing; returns 0, or -1 with
// errno set (EEXIST when something stands at path, EIO when it does not
// read back as written; path is then removed again).
int placeNewFile(const std::string& levelDirectory, const std::string& path,
                 const std::string& content, mode_t mode);

// The atomic writer's steps without its shortcut and without a report: also
// when path holds content already, for on a card that folds case, replacing
// a file under another spelling of its name is what changes the name's case
// (the card's rename of the file itself may damage it). Returns 0, or -1
// with errno set.
int replaceFileAtomically(const std::string& levelDirectory, const std::string& path,
                          const std::string& content);

// Removes a level's file. Never removes a directory. Returns 0, or -1 with errno set.
int removeLevelFile(const std::string& path);

// The names in a directory but "." and "..", sorted, added to `names`;
// false with errno set when it cannot be read. The directory is closed
// however the reading ends, a bad_alloc included.
bool directoryNames(const std::string& directory, std::vector<std::string>& names);

// Removes the temporary files an interrupted save left in the level
// directory (regular files only). Calls onRemoved, when given, with the path
// of each. Only while holding the directory's lock: another program's save
// in progress would lose its file otherwise.
void removeLeftoverTemporaries(const std::string& levelDirectory,
                               const std::function<void(const std::string&)>& onRemoved);

// Takes the level directory's exclusive lock without waiting. Returns the
// descriptor (close-on-exec, held until it is closed or the process ends), or
// -1 with errno set: EWOULDBLOCK when another editor or tool holds it.
int lockLevelDirectory(const std::string& levelDirectory);

// Why the lock could not be had when another program holds it: either of the
// two programs may, and neither can tell which.
const char* const LOCK_HELD_REASON =
    "the level directory is open in tumbrix-editor or tumbrix-levels";

#endif
