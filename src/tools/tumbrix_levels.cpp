// SPDX-License-Identifier: Zlib
// tumbrix-levels: checks, draws and imports the levels of a level pack. This
// file only reads the command line and hands over to the commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "buildconfig.h"
#include "failure.h"
#include "levelcore.h"
#include "keptcommands.h"
#include "packcommands.h"
#include "packtravel.h"

namespace {

// The usage text is in two halves because printUsage writes the command lines between them from
// COMMANDS; a new command needs no change here.
const char* const USAGE_HEAD =
    "usage: tumbrix-levels [-C DIR] COMMAND [ARGS]\n"
    "       tumbrix-levels --help | --version\n"
    "\n"
    "Checks, draws, imports and renames the levels of a Tumbrix level pack: the\n"
    "data/levels/ directory of the editor's working directory (the current\n"
    "directory, or DIR); compares, merges (for git) and copies levels and packs.\n"
    "\n"
    "commands:\n";

// The statuses named here are a promise to scripts: usageFailure and main return 2, and a
// command's own result is passed through as it is.
const char* const USAGE_TAIL =
    "\n"
    "Run tumbrix-levels COMMAND --help for each command's details.\n"
    "Exit status: 0 done, 1 check or diff found something or merge left\n"
    "conflicts, 2 could not do it.\n";

// Like the help texts after it, this starts with an empty line because printCommandHelp has just
// written the usage line, built from the command's row. The synopsis therefore belongs in
// COMMANDS, not here.
const char* const CHECK_HELP =
    "\n"
    "Reads data/levels/level-list and every level it names exactly as the\n"
    "editor does and prints one line PATH:LINE: what for each finding: list\n"
    "lines the editor drops and why, CR LF line ends, a list without any line\n"
    "end, names listed more than once, level files that are not 30 rows of 40\n"
    "block codes and LF, leftover temporary files and level files that no list\n"
    "line names. A summary line follows.\n"
    "\n"
    "Exit status: 0 nothing found, 1 something found, 2 the level directory or\n"
    "the list cannot be read.\n";

// The range 1 to 16 is enforced in numberOption; change both together.
const char* const RENDER_HELP =
    "\n"
    "Draws a level as the editor's screen shows it, without cursor and marker:\n"
    "320x240 pixels (times N, 1 to 16), black for empty blocks. LEVEL is a name\n"
    "in data/levels/, or the path of a level file when it holds a '/'.\n";

// The default of 4 is the fallback that runSheetCommand passes to numberOption; change both
// together.
const char* const SHEET_HELP =
    "\n"
    "Draws every level of the list, in list order, at half size (160x120) on\n"
    "one picture, C to a row (1 to 16, default 4), each labelled with its number\n"
    "and name. Labels use Vera.ttf from the working directory, or else the\n"
    "installed one.\n";

// Ends in a colon because printPalette writes the colour table right after it. MAX_LEVELS_TEXT is
// joined to its neighbours by the compiler, so it has to be a string literal and not a number.
const char* const IMPORT_HELP =
    "\n"
    "Makes level NAME from a picture of 40x30 pixels (a pixel a block) or a\n"
    "whole multiple of it up to 5120x3840 (128 times), such as 320x240 or what\n"
    "render --scale N writes (each block read at its centre). Every block\n"
    "becomes the colour a person would call it: greys black or white by their\n"
    "lightness, other colours the block colour of the nearest hue and shade.\n"
    "One warning line counts the blocks far from every block colour and names\n"
    "the first (column,row from 0,0). NAME is added to the end of the list\n"
    "unless the list shows it already.\n"
    "\n"
    "Refused, with nothing written: another picture size, a name the editor\n"
    "would drop, a name with a control character or one a FAT card cannot hold\n"
    "(\"*:<>?\\| or a trailing dot or space), an existing level without\n"
    "--replace, also in another spelling (--replace keeps that spelling), a\n"
    "full list (" MAX_LEVELS_TEXT " levels), and a level directory that an editor or tool has\n"
    "open.\n"
    "\n"
    "The seven colours (the editor's X cycles through the six block colours in\n"
    "this order):\n";

const char* const RENAME_HELP =
    "\n"
    "Renames level OLD to NEW: the level file, and every list line that reads\n"
    "it. No file is ever replaced. Refused, with nothing changed: a NEW the\n"
    "editor would drop, one with a control character or one a FAT card cannot\n"
    "hold, one that names an existing file or list line in any spelling of\n"
    "upper and lower case (changing only the case of OLD itself is allowed),\n"
    "and a level directory that an editor or tool has open.\n";

const char* const DIFF_HELP =
    "\n"
    "Compares two level files, or two packs (an editor's working directory, or\n"
    "a level directory with its level-list).\n"
    "\n"
    "Levels: one line per rectangle of neighbouring blocks that changed alike,\n"
    "x,y: OLD -> NEW or x0,y0-x1,y1: OLD -> NEW, columns and rows counted from\n"
    "0 as the editor's bar counts them, then a summary line. Both files must be\n"
    "levels as the editor writes them (30 rows of 40 block codes and LF).\n"
    "\n"
    "Packs: in list order, one line LIST:NUMBER: \"NAME\": what for each level\n"
    "added, removed, renamed (the same bytes under a new name), moved in the\n"
    "list or changed, a changed level's blocks below it, then a summary line.\n"
    "\n"
    "--picture OUT.png draws the new level beside the old (for packs, each\n"
    "changed level beside its old self, two to a row), every changed block\n"
    "outlined in cyan. OUT is never inside a level directory.\n"
    "\n"
    "Given git's seven words (PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX\n"
    "NEW-MODE), as diff.tumbrix-levels.command (see git-setup), it prints one\n"
    "level's changes under a line naming PATH, and ends with status 0.\n"
    "\n"
    "Exit status, as diff's: 0 equal, 1 different, 2 trouble.\n";

const char* const MERGE_HELP =
    "\n"
    "git's merge driver for a pack (%O %A %B %P: see git-setup). The result\n"
    "replaces OURS, or goes to F with -o F. PATH, the file's path in the work\n"
    "tree, tells the list (level-list) from a level; without it OURS's name does.\n"
    "\n"
    "Levels merge block by block: a block changed on one side takes that side,\n"
    "changed alike on both takes it, changed differently is a conflict: the\n"
    "result has our block there and each is listed on stderr as\n"
    "x,y: ours red, theirs blue, base empty. Never a marker in a level.\n"
    "\n"
    "The list merges as a list of names: a name added on one side is added at\n"
    "its place there, removed on one side goes unless the other side changed\n"
    "that level's file, moved on one side moves. Whether a side changed a level\n"
    "is asked of git (the commits of the git merge running the driver); where\n"
    "that cannot be told (a rebase, a cherry-pick, no PATH) the name stays and\n"
    "is listed as a conflict. A name added or moved to two places stays at\n"
    "ours' and is a conflict.\n"
    "\n"
    "Exit status: 0 merged, 1 conflicts (the result is still a valid level or\n"
    "list), 2 an input is no level or list (CR LF, too long, ...): OURS is left\n"
    "as it was.\n";

const char* const GIT_SETUP_HELP =
    "\n"
    "Adds to the working directory's .gitattributes (or DIR's) the lines that\n"
    "give a pack's level files the tumbrix-levels merge and diff drivers and\n"
    "its level-list the merge driver, unless they are there, and prints the\n"
    "git config lines that define the two drivers and turn git's rename\n"
    "detection off for merges (merge.renames false, and pull.twohead recursive,\n"
    "the merge strategy that heeds it): git takes a removed level and an added\n"
    "one for a rename when they look alike, as levels of mostly empty blocks\n"
    "do, and would merge one level's changes into another. With --global or\n"
    "--local it runs them itself (the drivers in that configuration, the other\n"
    "two always in DIR's repository). --check only checks .gitattributes:\n"
    "status 1 and a line for each missing line.\n";

const char* const COPY_HELP =
    "\n"
    "Copies levels of pack SRC (names, or numbers in its list; all when none is\n"
    "named) to the end of pack DEST's list (a pack: an editor's working\n"
    "directory, or a level directory). A name DEST cannot take (one a FAT card\n"
    "cannot hold, or one DEST has in any spelling of upper and lower case) gets\n"
    "a free name (each letter the card cannot hold an _, then a suffix -2, -3,\n"
    "... where still needed), said on stderr; a level DEST's\n"
    "list already shows with the same bytes is skipped with a line. Files are\n"
    "written first, then the list: a crash loses no level and leaves a valid\n"
    "list. Refused, with nothing written: a level not in SRC's list or no valid\n"
    "level, more levels than DEST's list can hold (" MAX_LEVELS_TEXT "), and a DEST that an\n"
    "editor or tool has open.\n";
const char* const DELETED_HELP =
    "\n"
    "Lists the deleted levels the editor keeps in data/levels/.deleted/, the\n"
    "most recently deleted first: when it was deleted, the place it had in the\n"
    "list, and its name. The folder keeps the last 64.\n";

const char* const RESTORE_HELP =
    "\n"
    "Puts the most recently deleted level NAME back into the list, at the place\n"
    "it had (at the end when the list is shorter now), with the bytes it had.\n"
    "Where NAME is taken meanwhile, it comes back as NAME-2 (or the next free\n"
    "number). Refused, with nothing changed: no kept level of that name, a full\n"
    "list, and a level directory that an editor or tool has open.\n";

// The import help's table of the seven colours, from the core's table.
void printPalette() {
    // One place more than there are block colours: the empty colour comes first, and the loop
    // below fills the rest, which start out as NULL.
    const BlockColour* colours[1 + BLOCK_COLOUR_COUNT] = {&EMPTY_COLOUR};
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        colours[1 + i] = &BLOCK_COLOURS[i];
    }
    for (int i = 0; i <= BLOCK_COLOUR_COUNT; ++i) {
        const BlockColour& c = *colours[i];
        // Each colour is shown twice, in hexadecimal and in decimal: a red of 255 prints as FF and
        // as 255. Only row 0, the empty colour, gets the extra word at its end.
        printf("  %c  %-7s #%02X%02X%02X  %3d,%3d,%3d%s\n", c.code, c.name, c.r, c.g, c.b, c.r, c.g,
               c.b, i == 0 ? "  (empty)" : "");
    }
}

// Returns the exit status for trouble, so that a caller can report and leave in one statement.
// parseArguments passes the same 2 on, and main needs only to see that it is not 0.
int usageFailure(const char* what, const char* reason) {
    reportFailure(what, reason);
    return 2;
}

// Reads a whole number from low to high, or returns -1.
int wholeNumber(const std::string& text, int low, int high) {
    // With digits only and three of them at most, atoi can neither overflow nor stop halfway.
    // "016" is read as 16, while "+4", " 4", "-1" and "0016" are refused. Since -1 means failure,
    // low must not be negative.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    int value = atoi(text.c_str());
    return value >= low && value <= high ? value : -1;
}

// Options a command may take (a command's row says which).
enum {
    // Each value is a bit of its own, so a row can join several with |. OPTION_OUT and
    // OPTION_RESULT both let -o fill Arguments::out; the difference is that main insists on a
    // value for OPTION_OUT.
    OPTION_OUT = 1,          // -o OUT.png
    OPTION_SCALE = 2,        // --scale N
    OPTION_COLUMNS = 4,      // --columns C
    OPTION_REPLACE = 8,      // --replace
    OPTION_PICTURE = 16,     // --picture OUT.png
    OPTION_RESULT = 32,      // -o OUT, not required
    OPTION_SCOPE = 64,       // --global, --local, --check
    OPTION_MORE_WORDS = 128, // more words than `words` may follow: the command checks them
};

// The arguments after the command: plain words, and options with a value
// given as "--opt VALUE", "--opt=VALUE" or "-o VALUE".
struct Arguments {
    std::vector<std::string> words;
    // Empty means the option was not given. That is unambiguous because parseArguments refuses an
    // empty value.
    std::string out, scale, columns, picture;
    std::string scope;   // "--global" or "--local" (git-setup), else ""
    std::string program; // how this program was started
    // These have no value until parseArguments sets them, unlike the strings, which start out
    // empty.
    bool replace, help, check;
};

// One command: its name, the words of its usage line, its line in the
// overall usage, its --help text (after the usage line), how many plain
// words it takes (at least, with OPTION_MORE_WORDS), its options, and what
// runs it once those are right.
struct Command {
    const char* name;
    const char* synopsis;
    const char* summary;
    const char* help;
    std::string::size_type words;
    int options;
    // main calls this only after checking the number of words, so the first `words` entries of
    // args.words exist and can be indexed. What it returns becomes the exit status.
    int (*run)(const std::string& prefix, const Arguments& args);
};

// Fits runCheck to the signature the table needs. The arguments are left unnamed because check's
// row allows neither words nor value options.
int runCheckCommand(const std::string& prefix, const Arguments&) {
    return runCheck(prefix);
}

// An option's whole number from 1 to 16, `fallback` when it was not given;
// -1 after the usage line.
int numberOption(const char* option, const std::string& value, int fallback) {
    // An empty value can only mean that the option is absent, so the fallback applies. With a
    // fallback of 1, "4" gives 4, while "0", "17" and "two" give -1, which the callers turn into
    // status 2.
    int number = value.empty() ? fallback : wholeNumber(value, 1, 16);
    if (number < 0) {
        usageFailure(option, "takes a whole number from 1 to 16");
    }
    return number;
}

int runRenderCommand(const std::string& prefix, const Arguments& args) {
    int scale = numberOption("--scale", args.scale, 1);
    // words[0] exists because render's row asks for exactly one word, and args.out is not empty
    // because of its OPTION_OUT.
    return scale < 0 ? 2 : runRender(prefix, args.words[0], args.out, scale);
}

int runSheetCommand(const std::string& prefix, const Arguments& args) {
    int columns = numberOption("--columns", args.columns, 4);
    return columns < 0 ? 2 : runSheet(prefix, args.out, columns);
}

int runImportCommand(const std::string& prefix, const Arguments& args) {
    // The words keep the order of the synopsis: the picture first, then the level's name.
    return runImport(prefix, args.words[0], args.words[1], args.replace);
}

int runRenameCommand(const std::string& prefix, const Arguments& args) {
    return runRename(prefix, args.words[0], args.words[1]);
}

int runDiffCommand(const std::string& prefix, const Arguments& args) {
    // main has only made sure of at least two words, since diff's row has OPTION_MORE_WORDS. Three
    // to six words, or more than seven, are refused here.
    if (args.words.size() != 2 && args.words.size() != 7) {
        return usageFailure("diff", "takes OLD NEW, or git's seven words (see --help)");
    }
    return runDiff(prefix, args.words, args.picture);
}

// The prefix made from -C is not handed to runMerge, which gets the words just as they were typed.
int runMergeCommand(const std::string&, const Arguments& args) {
    // The lower limit of three is main's check; a fourth word is the optional PATH. An args.out
    // left empty means that -o was not given.
    if (args.words.size() > 4) {
        return usageFailure("merge", "too many arguments (see --help)");
    }
    return runMerge(args.words, args.out);
}

int runGitSetupCommand(const std::string& prefix, const Arguments& args) {
    // The scope is "" when neither --global nor --local was given, and args.program is argv[0]
    // unchanged.
    return runGitSetup(prefix, args.program, args.scope, args.check);
}

int runCopyCommand(const std::string&, const Arguments& args) {
    // The words from the third on name levels. With just SRC and DEST the range is empty, which
    // the help describes as copying all of them. The sum begin() + 2 is valid because the row asks
    // for at least two words.
    return runCopy(args.words[0], args.words[1],
                   std::vector<std::string>(args.words.begin() + 2, args.words.end()));
}

int runDeletedCommand(const std::string& prefix, const Arguments&) {
    return runDeleted(prefix);
}

int runRestoreCommand(const std::string& prefix, const Arguments& args) {
    return runRestore(prefix, args.words[0]);
}

// The order of the rows is the order in the overall usage, and the values in a row must follow the
// order of Command's fields. A new command needs a row, a help text and a function of run's
// signature; parsing, help and the word count then work from the row.
const Command COMMANDS[] = {
    {"check", "", "list what the editor drops or misreads", CHECK_HELP, 0, 0, runCheckCommand},
    {"render", "LEVEL -o OUT.png [--scale N]", "draw one level as the editor shows it", RENDER_HELP,
     1, OPTION_OUT | OPTION_SCALE, runRenderCommand},
    {"sheet", "-o OUT.png [--columns C]", "draw every level of the list on one picture", SHEET_HELP,
     0, OPTION_OUT | OPTION_COLUMNS, runSheetCommand},
    {"import", "IMAGE.png NAME [--replace]", "make level NAME from a picture", IMPORT_HELP, 2,
     OPTION_REPLACE, runImportCommand},
    {"rename", "OLD NEW", "rename a level and its list lines", RENAME_HELP, 2, 0, runRenameCommand},
    {"diff", "OLD NEW [--picture OUT.png]", "the blocks and levels that changed", DIFF_HELP, 2,
     OPTION_PICTURE | OPTION_MORE_WORDS, runDiffCommand},
    {"merge", "BASE OURS THEIRS [PATH] [-o F]", "git's merge driver, block by block", MERGE_HELP, 3,
     OPTION_RESULT | OPTION_MORE_WORDS, runMergeCommand},
    {"git-setup", "[--global|--local|--check]", "set git up for diff and merge", GIT_SETUP_HELP, 0,
     OPTION_SCOPE, runGitSetupCommand},
    {"copy", "SRC DEST [LEVEL...]", "copy levels to the end of another pack", COPY_HELP, 2,
     OPTION_MORE_WORDS, runCopyCommand},
    {"deleted", "", "list the deleted levels kept", DELETED_HELP, 0, 0, runDeletedCommand},
    {"restore", "NAME", "put a deleted level back in its place", RESTORE_HELP, 1, 0,
     runRestoreCommand},
};
// Counted from the table itself, so an added row is found and listed without further change.
const int COMMAND_COUNT = sizeof COMMANDS / sizeof COMMANDS[0];

// Names must match exactly, abbreviations do not count. The result points into the constant table
// and stays valid for the whole run; NULL means there is no such command.
const Command* findCommand(const std::string& name) {
    for (int i = 0; i < COMMAND_COUNT; ++i) {
        if (name == COMMANDS[i].name) {
            return &COMMANDS[i];
        }
    }
    return NULL;
}

void printUsage() {
    fputs(USAGE_HEAD, stdout);
    for (int i = 0; i < COMMAND_COUNT; ++i) {
        // An empty synopsis leaves a space at the end, which the padding to 37 columns hides. The
        // longest lines, merge's and git-setup's, have 36 characters and so keep one space before
        // the summary; a line of 37 or more would run into it.
        std::string line = std::string(COMMANDS[i].name) + " " + COMMANDS[i].synopsis;
        printf("  %-37s%s\n", line.c_str(), COMMANDS[i].summary);
    }
    fputs(USAGE_TAIL, stdout);
}

void printCommandHelp(const Command& command) {
    // The first character of the synopsis tells whether there is one: without it, as for check, no
    // space is left at the end of the line.
    printf("usage: tumbrix-levels [-C DIR] %s%s%s\n", command.name, *command.synopsis ? " " : "",
           command.synopsis);
    fputs(command.help, stdout);
    // The option stands in for the command here: a second command with OPTION_REPLACE would get
    // the colour table too.
    if (command.options & OPTION_REPLACE) {
        printPalette(); // import's help ends with the colours it matches
    }
}

// Which option a name stands for, or NULL for one the command does not take.
std::string* valueOption(const Command& command, const std::string& name, Arguments& args) {
    // Returns the place in args to fill, so the caller needs no switch of its own. Testing the
    // row's bits as well as the name is what makes "check --scale 2" end as an unknown option
    // instead of being silently ignored.
    if (name == "-o" && (command.options & (OPTION_OUT | OPTION_RESULT))) {
        return &args.out;
    }
    if (name == "--scale" && (command.options & OPTION_SCALE)) {
        return &args.scale;
    }
    if (name == "--columns" && (command.options & OPTION_COLUMNS)) {
        return &args.columns;
    }
    if (name == "--picture" && (command.options & OPTION_PICTURE)) {
        return &args.picture;
    }
    return NULL;
}

// Sorts what follows the command into args, starting at index first. Returns 0, or the status of
// usageFailure after the first mistake, when args may be half filled. The number of words and a
// missing -o are left to main, because a call for help must get through without them.
int parseArguments(const Command& command, int argc, char** argv, int first, Arguments& args) {
    args.replace = false;
    args.help = false;
    args.check = false;
    args.program = argv[0];
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        std::string::size_type equals = arg.find('=');
        // Only arguments starting with "--" are split, and at the first '=': "--picture=a=b.png"
        // gives the value "a=b.png". A plain word such as "a=b" stays whole. "-o=x.png" is not
        // split either and is refused as an unknown option.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        std::string* target = valueOption(command, name, args);
        if (target != NULL) {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    return usageFailure(name.c_str(), "needs a value");
                }
                // The next argument is taken whatever it looks like, so "-o -" gives the value
                // "-". Moving i on keeps the loop from reading the value again as a word. When an
                // option is repeated, the last value stays.
                value = argv[++i];
            }
            // "--scale=" is a mistake, not the default.
            if (value.empty()) {
                return usageFailure(name.c_str(), "needs a value");
            }
            *target = value;
        } else if (arg == "--replace" && (command.options & OPTION_REPLACE)) {
            // The whole argument is compared, not the split name, so "--replace=yes" is refused as
            // an unknown option.
            args.replace = true;
        } else if ((arg == "--global" || arg == "--local") && (command.options & OPTION_SCOPE)) {
            // One string holds the scope, so the later of --global and --local wins.
            args.scope = arg;
        } else if (arg == "--check" && (command.options & OPTION_SCOPE)) {
            args.check = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only noted here: the remaining arguments are still read, and a wrong option after
            // --help is reported instead of the help.
            args.help = true;
        } else if (arg == "--") {
            // Everything after "--" is a word, even with a leading dash, so a level called "-x"
            // can be named. The rest is taken in one go, hence the break.
            args.words.insert(args.words.end(), argv + i + 1, argv + argc);
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Reached by unknown options and by those that belong to other commands. A lone "-" is
            // too short for this branch and counts as a word.
            return usageFailure(arg.c_str(),
                                (std::string("no such option for ") + command.name).c_str());
        } else {
            args.words.push_back(arg);
        }
    }
    return 0;
}

// Reads the options before the command (-C DIR, --help, --version) and
// returns the index of the command, or -1 with status set when done.
int parseLeadingOptions(int argc, char** argv, std::string& directory, int& status) {
    int i = 1;
    // Stops at the first argument without a dash, which is the command. An empty argument has its
    // terminating zero in this place, so it stops the loop too and is then looked up as a command.
    while (i < argc && argv[i][0] == '-') {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage();
            // With -1 returned, status is what main ends with: 0 here, 2 after a mistake.
            // Arguments after --help or --version are not looked at.
            status = 0;
            return -1;
        }
        if (arg == "--version") {
            printf("tumbrix-levels %s\n", TUMBRIX_VERSION);
            status = 0;
            return -1;
        }
        // The form with a space uses up two arguments. A "-C" at the very end has no directory to
        // take and falls through to the failure below. A later -C replaces an earlier one.
        if (arg == "-C" && i + 1 < argc) {
            directory = argv[i + 1];
            i += 2;
        } else if (arg.compare(0, 2, "-C") == 0 && arg.size() > 2) {
            // The joined form: "-Cpacks" gives "packs". The size test above keeps a bare "-C" out
            // of here.
            directory = arg.substr(2);
            i += 1;
        } else {
            status = usageFailure(arg.c_str(), arg == "-C" ? "needs a directory"
                                                           : "no such option (see --help)");
            return -1;
        }
    }
    return i;
}

} // namespace

// Runs in a fixed order: leading options, command name, the command's arguments, help, the checks
// its row asks for, and last the command itself. The functions behind run rely on those checks and
// do not repeat them.
int main(int argc, char** argv) {
    // Comes before any reading of the command line, since that can already report failures.
    setFailureProgram("tumbrix-levels");
    std::string directory;
    int status = 0;
    int i = parseLeadingOptions(argc, argv, directory, status);
    // Negative means there is nothing left to run, after a mistake as well as after --help or
    // --version; status tells them apart.
    if (i < 0) {
        return status;
    }
    if (i >= argc) {
        // A usage mistake like any other: one line, the whole text is --help's.
        fputs("usage: tumbrix-levels [-C DIR] COMMAND [ARGS] (no command given; see "
              "tumbrix-levels --help)\n",
              stderr);
        return 2;
    }
    const Command* command = findCommand(argv[i]);
    if (command == NULL) {
        return usageFailure(argv[i], "no such command (see tumbrix-levels --help)");
    }
    Arguments args;
    if (parseArguments(*command, argc, argv, i + 1, args) != 0) {
        return 2;
    }
    // Has to come before the checks below, or "render --help" would be refused for its missing
    // LEVEL.
    if (args.help) {
        printCommandHelp(*command);
        return 0;
    }
    // Without OPTION_MORE_WORDS the number must match exactly: rename with one or three words ends
    // here. With it, the row's number is only a minimum: diff with three words passes and is
    // refused by runDiffCommand.
    if (args.words.size() < command->words ||
        (args.words.size() > command->words && !(command->options & OPTION_MORE_WORDS))) {
        return usageFailure(command->name, args.words.size() < command->words
                                               ? "missing arguments (see --help)"
                                               : "too many arguments (see --help)");
    }
    // Concerns render and sheet. merge has OPTION_RESULT instead, so it gets past this with an
    // empty out.
    if ((command->options & OPTION_OUT) && args.out.empty()) {
        return usageFailure(command->name, "needs -o OUT.png");
    }
    try {
        // The command's return value is the exit status, unchanged. workingPrefix turns the -C
        // directory, empty when none was given, into the prefix handed to the command; it runs
        // inside the try, so running out of memory there is reported as well.
        return command->run(workingPrefix(directory), args);
    } catch (const std::bad_alloc&) {
        // Every file is written beside its place and renamed in: nothing is
        // left half-written.
        reportFailure(command->name, "not enough memory");
        return 2;
    }
}
