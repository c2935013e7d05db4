// SPDX-License-Identifier: Zlib
// tumbrix-levels: checks, draws and imports the levels of a level pack. This
// file only reads the command line and hands over to the commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "buildconfig.h"
#include "failure.h"
#include "levelcore.h"
#include "packcommands.h"

namespace {

const char* const USAGE =
    "usage: tumbrix-levels [-C DIR] COMMAND [ARGS]\n"
    "       tumbrix-levels --help | --version\n"
    "\n"
    "Checks, draws, imports and renames the levels of a Tumbrix level pack: the\n"
    "data/levels/ directory of the editor's working directory (the current\n"
    "directory, or DIR).\n"
    "\n"
    "commands:\n"
    "  check                                list what the editor drops or misreads\n"
    "  render LEVEL -o OUT.png [--scale N]  draw one level as the editor shows it\n"
    "  sheet -o OUT.png [--columns C]       draw every level of the list on one picture\n"
    "  import IMAGE.png NAME [--replace]    make level NAME from a picture\n"
    "  rename OLD NEW                       rename a level and its list lines\n"
    "\n"
    "Run tumbrix-levels COMMAND --help for each command's details.\n"
    "Exit status: 0 done, 1 check found something, 2 could not do it.\n";

const char* const CHECK_HELP =
    "usage: tumbrix-levels [-C DIR] check\n"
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

const char* const RENDER_HELP =
    "usage: tumbrix-levels [-C DIR] render LEVEL -o OUT.png [--scale N]\n"
    "\n"
    "Draws a level as the editor's screen shows it, without cursor and marker:\n"
    "320x240 pixels (times N, 1 to 16), black for empty blocks. LEVEL is a name\n"
    "in data/levels/, or the path of a level file when it holds a '/'.\n";

const char* const SHEET_HELP =
    "usage: tumbrix-levels [-C DIR] sheet -o OUT.png [--columns C]\n"
    "\n"
    "Draws every level of the list, in list order, at half size (160x120) on\n"
    "one picture, C to a row (1 to 16, default 4), each labelled with its number\n"
    "and name. Labels use Vera.ttf from the working directory, or else the\n"
    "installed one.\n";

const char* const IMPORT_HELP =
    "usage: tumbrix-levels [-C DIR] import IMAGE.png NAME [--replace]\n"
    "\n"
    "Makes level NAME from a picture of 40x30 pixels (a pixel a block) or a\n"
    "whole multiple of it, such as 320x240 or what render --scale N writes\n"
    "(each block read at its centre). Every block becomes the colour a person\n"
    "would call it: greys black or white by their lightness, other colours the\n"
    "block colour of the nearest hue and shade. One warning line counts the\n"
    "blocks far from every block colour and names the first (column,row). NAME\n"
    "is added to the end of the list unless the list shows it already.\n"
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
    "usage: tumbrix-levels [-C DIR] rename OLD NEW\n"
    "\n"
    "Renames level OLD to NEW: the level file, and every list line that reads\n"
    "it. No file is ever replaced. Refused, with nothing changed: a NEW the\n"
    "editor would drop, one with a control character or one a FAT card cannot\n"
    "hold, one that names an existing file or list line in any spelling of\n"
    "upper and lower case (changing only the case of OLD itself is allowed),\n"
    "and a level directory that an editor or tool has open.\n";

// The import help's table of the seven colours, from the core's table.
void printPalette() {
    const BlockColour* colours[1 + BLOCK_COLOUR_COUNT] = {&EMPTY_COLOUR};
    for (int i = 0; i < BLOCK_COLOUR_COUNT; ++i) {
        colours[1 + i] = &BLOCK_COLOURS[i];
    }
    for (int i = 0; i <= BLOCK_COLOUR_COUNT; ++i) {
        const BlockColour& c = *colours[i];
        printf("  %c  %-7s #%02X%02X%02X  %3d,%3d,%3d%s\n", c.code, c.name, c.r, c.g, c.b, c.r, c.g,
               c.b, i == 0 ? "  (empty)" : "");
    }
}

int usageFailure(const char* what, const char* reason) {
    reportFailure(what, reason);
    return 2;
}

// Reads a whole number from low to high, or returns -1.
int wholeNumber(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    int value = atoi(text.c_str());
    return value >= low && value <= high ? value : -1;
}

// The arguments after the command: plain words, and options with a value
// given as "--opt VALUE", "--opt=VALUE" or "-o VALUE".
struct Arguments {
    std::vector<std::string> words;
    std::string out, scale, columns;
    bool replace, help;
};

int parseArguments(const std::string& command, int argc, char** argv, int first, Arguments& args) {
    args.replace = false;
    args.help = false;
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        std::string::size_type equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        std::string* target = NULL;
        if (name == "-o" && (command == "render" || command == "sheet")) {
            target = &args.out;
        } else if (name == "--scale" && command == "render") {
            target = &args.scale;
        } else if (name == "--columns" && command == "sheet") {
            target = &args.columns;
        } else if (arg == "--replace" && command == "import") {
            args.replace = true;
            continue;
        } else if (arg == "--help" || arg == "-h") {
            args.help = true;
            continue;
        } else if (arg == "--") {
            for (++i; i < argc; ++i) {
                args.words.push_back(argv[i]);
            }
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageFailure(arg.c_str(), ("no such option for " + command).c_str());
        } else {
            args.words.push_back(arg);
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                return usageFailure(name.c_str(), "needs a value");
            }
            value = argv[++i];
        }
        *target = value;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setFailureProgram("tumbrix-levels");
    std::string directory;
    int i = 1;
    while (i < argc && argv[i][0] == '-') {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--version") {
            printf("tumbrix-levels %s\n", TUMBRIX_VERSION);
            return 0;
        }
        if (arg == "-C" && i + 1 < argc) {
            directory = argv[i + 1];
            i += 2;
        } else if (arg.compare(0, 2, "-C") == 0 && arg.size() > 2) {
            directory = arg.substr(2);
            i += 1;
        } else {
            return usageFailure(arg.c_str(),
                                arg == "-C" ? "needs a directory" : "no such option (see --help)");
        }
    }
    if (i >= argc) {
        // A usage mistake like any other: one line, the whole text is --help's.
        fputs("usage: tumbrix-levels [-C DIR] COMMAND [ARGS] (no command given; see "
              "tumbrix-levels --help)\n",
              stderr);
        return 2;
    }
    std::string command = argv[i];
    const char* help = command == "check"    ? CHECK_HELP
                       : command == "render" ? RENDER_HELP
                       : command == "sheet"  ? SHEET_HELP
                       : command == "import" ? IMPORT_HELP
                       : command == "rename" ? RENAME_HELP
                                             : NULL;
    if (help == NULL) {
        return usageFailure(command.c_str(), "no such command (see tumbrix-levels --help)");
    }
    Arguments args;
    if (parseArguments(command, argc, argv, i + 1, args) != 0) {
        return 2;
    }
    if (args.help) {
        fputs(help, stdout);
        if (command == "import") {
            printPalette();
        }
        return 0;
    }
    std::string prefix = workingPrefix(directory);
    std::string::size_type wordsWanted = command == "render"                          ? 1
                                         : command == "import" || command == "rename" ? 2
                                                                                      : 0;
    if (args.words.size() != wordsWanted) {
        return usageFailure(command.c_str(), args.words.size() < wordsWanted
                                                 ? "missing arguments (see --help)"
                                                 : "too many arguments (see --help)");
    }
    if ((command == "render" || command == "sheet") && args.out.empty()) {
        return usageFailure(command.c_str(), "needs -o OUT.png");
    }
    if (command == "check") {
        return runCheck(prefix);
    }
    if (command == "render") {
        int scale = args.scale.empty() ? 1 : wholeNumber(args.scale, 1, 16);
        if (scale < 0) {
            return usageFailure("--scale", "takes a whole number from 1 to 16");
        }
        return runRender(prefix, args.words[0], args.out, scale);
    }
    if (command == "sheet") {
        int columns = args.columns.empty() ? 4 : wholeNumber(args.columns, 1, 16);
        if (columns < 0) {
            return usageFailure("--columns", "takes a whole number from 1 to 16");
        }
        return runSheet(prefix, args.out, columns);
    }
    if (command == "rename") {
        return runRename(prefix, args.words[0], args.words[1]);
    }
    return runImport(prefix, args.words[0], args.words[1], args.replace);
}
