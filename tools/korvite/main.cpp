// tools/korvite/main.cpp -- korvite, the disk builder and inspector: the
// command table, the help drawn from it, and the dispatch on the first
// argument.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/korvite/make.h"
#include "tools/korvite/picture_in.h"
#include "tools/korvite/tool.h"
#include "tools/korvite/web.h"

namespace {

// One row a command: adding a command is adding its row.
const command commands[] = {
    {"pack", "[--store] [--onto EXE] OUT FILE...",
     "write an archive of the FILEs to OUT; with --onto, OUT is EXE with it appended",
     "Each entry is named by its FILE's base name: 12 characters at most, or 13 for\n"
     "an entry that is then stored as is; two names may not differ only in letter\n"
     "case. Entries are compressed with LZSS unless --store is given or it would not\n"
     "make them smaller. An archive EXE already ends in is replaced, not stacked, and\n"
     "OUT keeps EXE's permission bits. One row is printed for each entry.\n",
     pack_command},
    {"list", "FILE", "show the entries of the archive at the end of FILE",
     "One row per entry: name, method (stored or lzss), the bytes it takes in the\n"
     "archive and the length it loads as. A FILE without an archive is an error.\n",
     list_command},
    {"cat", "FILE NAME", "write entry NAME to stdout, loaded as the player loads it",
     "A NAME the archive does not hold is read from a file of that name in the\n"
     "current folder, as the player does.\n",
     cat_command},
    {"decode", "FILE [--type N] [--raw OUT] [--palette OUT] [--image OUT] [--from DISK]",
     "load picture FILE as the player does, print WIDTH HEIGHT RESULT, write what is asked for",
     "--type N asks the reader for an output form: 0 its default, 1 grey levels,\n"
     "2 palette indices, 3 16-bit 5-6-5, 4 32-bit (3 and 4 for JPEG only). RESULT\n"
     "is the reader's code: 1 grey, 2 palette indices, but for JPEG 2 16-bit and\n"
     "3 32-bit. --raw writes the pixels as the reader left them, --palette the 768\n"
     "bytes of the palette, --image a viewable image: a PNG when OUT ends in .png,\n"
     "a PPM otherwise (--ppm is the same option). --from DISK loads FILE from the\n"
     "archive at the end of DISK.\n",
     decode_command},
    {"fit", "PICTURE OUT.gif [--palette DISK_OR_GIF] [--size WxH] [--dither]",
     "turn a PNG, GIF or JPEG from any editor into a GIF the player reads as it is",
     "OUT is a plain GIF of the kind the player's reader takes. With --palette its\n"
     "pixels are indices into the palette that rules a disk's screens: that of\n"
     "greetings.gif in the archive at the end of DISK, or that of a GIF; each colour\n"
     "becomes the palette's nearest in OKLab, a measure of how different colours\n"
     "look, and fit reports how far the colours moved. --dither spreads what each\n"
     "pixel misses over its neighbours (Floyd-Steinberg error diffusion), for\n"
     "gradients and photographs. Without --palette the picture keeps its own\n"
     "colours; it may have at most 256. The picture must be 660 x 300, a screen's\n"
     "size, or the size --size gives; with --size a picture of another size is\n"
     "scaled to it. Transparent parts become black, and of an animated GIF only\n"
     "the first image is taken.\n",
     fit_command},
    {"check", "DISK [--modules DIR]",
     "check that a disk's pictures load and show right and its modules play",
     "The eighteen pictures are loaded by the player's own code, as the player at\n"
     "DISK loads them: from the archive at its end, else from files of those names\n"
     "in the current folder. One line per finding, \"NAME: error: TEXT\" or\n"
     "\"NAME: warning: TEXT\", then \"E errors, W warnings\" and, once every picture\n"
     "loads, how many bytes of the player's 4 MiB heap stay free.\n"
     "Errors: a picture missing, or only in the current folder while DISK has an\n"
     "archive; one the player stops on, with the player's message (a PNG or JPEG\n"
     "under a GIF's name; a GIF with extension blocks, a local colour table or\n"
     "interlaced rows, as editors save them: korvite fit is the way out); a screen\n"
     "or the link map not 660 x 300, the digit font not 84 wide or under 12 rows;\n"
     "pictures, palette table and frame buffers too large for the heap; with\n"
     "--modules, a module tune01.it to tune12.it missing from DIR or one libopenmpt\n"
     "cannot load.\n"
     "Warnings: a screen or the font shown in wrong colours (its palette is not\n"
     "that of greetings.gif where it uses it); link codes 19 to 255 (areas that do\n"
     "nothing), or a code 1 to 18 with no area; two entries of the archive whose\n"
     "names differ only in letter case; a DISK without an archive.\n"
     "The status is 0 when there is no error, 1 otherwise.\n",
     check_command},
    {"show", "DISK SCREEN OUT [--time M:SS] [--links]",
     "draw screen SCREEN of DISK into OUT exactly as the player presents it",
     "SCREEN is 0 to 15 or a screen's picture name: 0 the intro, 1 to 12 the songs,\n"
     "13 modinfo.gif, 14 credits.gif, 15 greetings.gif. The pictures are loaded as\n"
     "the player at DISK loads them, the screen is painted through the palette of\n"
     "greetings.gif, and the play time drawn by the player's own code: 0:00, or\n"
     "the time --time gives. The 16-bit frame is widened to 8 bits a channel as\n"
     "the player's DirectDraw-style output does for a display of 24 bits (31\n"
     "becomes 255, full green 254). --links outlines each link area, yellow for\n"
     "codes 1 to 18, red for codes that do nothing, and writes its code in it (in\n"
     "areas of 20 pixels or more). OUT is a PNG when it ends in .png, a PPM\n"
     "otherwise. A disk the player cannot load stops show with the player's\n"
     "message.\n",
     show_command},
    {"make", make_usage, make_summary, make_help, make_command},
    {"web", web_usage, web_summary, web_help, web_command},
};

const command* find_command(const char* name) {
    for (const command& c : commands)
        if (strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

void print_usage(FILE* to) {
    fputs("usage:\n", to);
    for (const command& c : commands)
        fprintf(to, "  korvite %s %s\n      %s\n", c.name, c.usage, c.summary);
    fputs("  korvite help VERB, korvite VERB --help\n      show what VERB does in full\n"
          "  korvite --help, korvite --version\n      show this text, or the version\n",
          to);
}

void print_help(const command& c) {
    printf("usage: korvite %s %s\n    %s\n\n%s", c.name, c.usage, c.summary, c.details);
}

void print_version() {
    printf("korvite %s\npictures read and written through %s\n", KORVITE_VERSION,
           picture_libraries().c_str());
}

bool help_word(const char* arg) {
    return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0;
}

// A command's own --help, before any "--" that ends its options.
bool asks_help(int argc, char** argv) {
    for (int i = 0; i < argc && strcmp(argv[i], "--") != 0; ++i)
        if (help_word(argv[i])) return true;
    return false;
}

int unknown(const char* name) {
    fprintf(stderr, "korvite: unknown command %s\n", name);
    print_usage(stderr);
    return 1;
}

}  // namespace

void usage_error(const char* name) {
    if (const command* c = find_command(name))
        fprintf(stderr, "usage: korvite %s %s\n(korvite help %s tells more)\n", c->name, c->usage,
                c->name);
    exit(1);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        print_usage(stderr);
        return 1;
    }
    if (help_word(argv[1]) || (strcmp(argv[1], "help") == 0 && argc == 2)) {
        print_usage(stdout);
        return 0;
    }
    if (strcmp(argv[1], "--version") == 0) {
        print_version();
        return 0;
    }
    if (strcmp(argv[1], "help") == 0) {
        if (argc > 3) {
            fputs("korvite: help takes one command's name\n", stderr);
            print_usage(stderr);
            return 1;
        }
        const command* c = find_command(argv[2]);
        if (!c) return unknown(argv[2]);
        print_help(*c);
        return 0;
    }
    const command* c = find_command(argv[1]);
    if (!c) return unknown(argv[1]);
    if (asks_help(argc - 2, argv + 2)) {
        print_help(*c);
        return 0;
    }
    return c->run(argc - 2, argv + 2);
}
