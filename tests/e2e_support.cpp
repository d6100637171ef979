// tests/e2e_support.cpp -- the disk as a process, the expected frames, the
// display formats, the play time read back, the link areas and the sound.
#include "tests/e2e_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/disk.h"
#include "app/title.h"
#include "tests/files.h"
#include "tests/giflib_oracle.h"
#include "tests/paths.h"
#include "tests/xserver.h"

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// The directory comes from the KORVITE_BUILD_DIR macro, fixed when this file is compiled; the
// program and the assets are looked up under it.
std::string build_dir() {
    return KORVITE_BUILD_DIR;
}
std::string disk_program() {
    return build_dir() + "/musicdisk";
}

// ---- the disk as a process ----------------------------------------------

static std::string temp_file(const char* what) {
    // mkstemp needs a writable, NUL-terminated buffer ending in XXXXXX, which it replaces with the
    // name it creates; on failure the result is "", which later reads as "no sound file".
    std::string name = std::string("/tmp/korvite-e2e-") + what + "-XXXXXX";
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0) return "";
    close(fd);
    return path.data();
}

// The sound sent to a file, and any other driver choice of the caller's
// taken out; without a file, the caller's audio driver, or the dummy one.
static std::vector<std::string> disk_environment(const std::string& sound_path) {
    // Each SDL_ variable in the caller's environment is listed by its name alone, with no value.
    // The driver setting is pushed after them, so it comes after the caller's own bare
    // SDL_AUDIODRIVER.
    std::vector<std::string> env;
    const char* driver = getenv("SDL_AUDIODRIVER");
    std::string keep = sound_path.empty() ? std::string(driver ? driver : "dummy") : "disk";
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("SDL_", 0) == 0) env.push_back(entry.substr(0, entry.find('=')));
    }
    env.push_back("SDL_AUDIODRIVER=" + keep);
    if (!sound_path.empty()) env.push_back("SDL_DISKAUDIOFILE=" + sound_path);
    return env;
}

disk::disk(const std::vector<std::string>& args, const std::string& dir, const std::string& program,
           bool keep_sound)
    : sound_path_(keep_sound ? temp_file("sound") : "") {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    start_options options;
    options.dir = dir;
    options.env = disk_environment(sound_path_);
    options.out_file = "/dev/null";
    process_ = std::make_unique<process>(argv, options);
}

disk::~disk() {
    // The process object goes first, then its sound file is unlinked.
    process_.reset();
    if (!sound_path_.empty()) unlink(sound_path_.c_str());
}

pid_t disk::pid() const {
    return process_->pid();
}

std::string disk::window() {
    return process_->started() ? x_window(title_line) : "";
}

bool disk::running() {
    return process_->running();
}

int disk::wait(int timeout_ms) {
    return process_->wait(timeout_ms);
}

std::string disk::errors() const {
    return process_->err();
}

size_t disk::sound_size() const {
    struct stat s {};
    return stat(sound_path_.c_str(), &s) == 0 ? static_cast<size_t>(s.st_size) : 0;
}

// Polls every 20 ms until the file holds offset + length bytes, then reads exactly that slice. It
// returns an empty vector if the deadline passes first; a timeout of 0 gives one look only.
std::vector<uint8_t> disk::sound(size_t offset, size_t length, int timeout_ms) const {
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    while (sound_size() < offset + length) {
        if (clock_type::now() >= deadline) return {};
        std::this_thread::sleep_for(20ms);
    }
    std::ifstream in(sound_path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<uint8_t> bytes(length);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    return bytes;
}

// ---- the artwork and the expected frames --------------------------------

namespace {

constexpr int width = 660, height = 300, font_width = 84;

struct artwork {
    giflib::picture links, digits, screens[16];
    uint16_t pal16[256] = {};
};

giflib::picture read_gif(const char* name) {
    return giflib::read(file_bytes(build_dir() + "/assets/" + name));
}

// Read once per test program; the pictures do not change while it runs.
const artwork& art() {
    // A function-local static initialised by a lambda, so the GIFs are decoded on the first call
    // only.
    static const artwork loaded = [] {
        artwork a;
        a.links = read_gif(picture_names[links_picture]);
        a.digits = read_gif(picture_names[font_picture]);
        for (int i = 0; i < 16; ++i)
            a.screens[i] = read_gif(picture_names[first_screen_picture + i]);
        // Every picture is drawn through the palette of the last one loaded,
        // greetings.gif: red and blue keep their top five bits, green six.
        const giflib::bytes& t = a.screens[15].table;
        // Converts to RGB565; a table shorter than 256 entries leaves the rest at 0. For example
        // (255, 128, 0) becomes 31 << 11 | 32 << 5 | 0 = 0xFC00.
        for (size_t i = 0; i < 256 && 3 * i + 2 < t.size(); ++i)
            a.pal16[i] = static_cast<uint16_t>((t[3 * i] >> 3) << 11 | (t[3 * i + 1] >> 2) << 5 |
                                               t[3 * i + 2] >> 3);
        return a;
    }();
    return loaded;
}

struct glyph {
    int first, width;
};

glyph glyph_of(char c) {
    // The font strip holds ten 8-pixel digits from column 0, then a 4-pixel colon at column 80,
    // which is why font_width is 84.
    return c == ':' ? glyph{80, 4} : glyph{8 * (c - '0'), 8};
}

uint16_t font_pixel(const glyph& g, int row, int column) {
    return art()
        .pal16[art().digits.pixels[static_cast<size_t>(row) * font_width + g.first + column]];
}

}  // namespace

std::vector<uint16_t> expected_frame(int screen, const std::string& time) {
    const artwork& a = art();
    std::vector<uint16_t> frame(width * height, 0);
    // A screen of the wrong size, or an unexpected font, gives an all-black frame, which will not
    // match a real window.
    if (a.screens[screen].pixels.size() != frame.size() || a.digits.width != font_width)
        return frame;
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = a.pal16[a.screens[screen].pixels[i]];
    // Right-aligned: the text ends at column 509 whatever its length.
    int x = 514 - 8 * static_cast<int>(time.size());
    // For "0:07" (size 4) x starts at 482. The glyphs of widths 8, 4, 8 and 8 fill columns 482 to
    // 509, each 12 rows from row 38.
    for (char c : time) {
        glyph g = glyph_of(c);
        for (int r = 0; r < 12; ++r)
            for (int k = 0; k < g.width; ++k) frame[(38 + r) * width + x + k] = font_pixel(g, r, k);
        x += g.width;
    }
    return frame;
}

// ---- display formats ----------------------------------------------------

uint32_t shown(uint16_t v, int depth, bool gdi) {
    // For 16 bits the value passes through. For 15, green drops its low bit.
    uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    if (depth == 16) return v;
    if (depth == 15) return r << 10 | (g >> 1) << 5 | b;
    // White (0xFFFF) becomes 0xFFFFFF here: 31 becomes 248 | 7 = 255, and 63 becomes 252 | 3 =
    // 255.
    if (gdi)  // widened by repeating the top bits
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    // The converters scale each byte of the pixel on its own: green is the sum
    // of its low three bits and its high three bits, each scaled as six-bit.
    auto e5 = [](uint32_t x) { return x * 255 / 31; };
    auto e6 = [](uint32_t x) { return x * 255 / 63; };
    // For white, e6(7) = 28 and e6(56) = 226, so green is 254 and the pixel is 0xFFFEFF, not
    // 0xFFFFFF.
    return e5(r) << 16 | (e6(g & 7) + e6((g >> 3) * 8)) << 8 | e5(b);
}

static uint32_t value_mask(int depth) {
    // Any depth other than 24 or 16 is treated as 15-bit.
    return depth == 24 ? 0xFFFFFF : depth == 16 ? 0xFFFF : 0x7FFF;
}

// The whole image for a place of width 0.
static place within(const xwd_image& image, place where) {
    return where.width == 0 ? place{0, 0, image.width, image.height} : where;
}

std::string differences(const xwd_image& image, const std::vector<uint16_t>& frame, int depth,
                        bool gdi, place where) {
    where = within(image, where);
    if (image.width <= 0 || image.height <= 0 || frame.size() != size_t{width * height} ||
        where.width <= 0 || where.height <= 0)
        return "no picture read";
    uint32_t mask = value_mask(depth);
    int64_t wrong = 0;
    std::string first;
    // Every window pixel is checked, not only the frame's place, so a border that is not black
    // counts too. Mismatches are counted, and only the first is described.
    for (int32_t ty = 0; ty < image.height; ++ty)
        for (int32_t tx = 0; tx < image.width; ++tx) {
            int32_t dx = tx - where.x, dy = ty - where.y;
            uint32_t want = 0;  // black around the frame
            if (dx >= 0 && dy >= 0 && dx < where.width && dy < where.height) {
                // Nearest-pixel scaling back to frame coordinates. On a 1024-wide place, window
                // column 2 gives 2 * 660 / 1024 = 1.
                int fx = static_cast<int>(int64_t{dx} * width / where.width);
                int fy = static_cast<int>(int64_t{dy} * height / where.height);
                want = shown(frame[fy * width + fx], depth, gdi);
            }
            uint32_t got = image.pixel(tx, ty) & mask;
            if (got == want) continue;
            if (wrong++ == 0) {
                char text[96];
                snprintf(text, sizeof text, "first at (%d, %d): 0x%06x, not 0x%06x", tx, ty, got,
                         want);
                first = text;
            }
        }
    return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, " + first;
}

std::string wait_for_frame(const std::string& id, const std::vector<uint16_t>& frame, int depth,
                           bool gdi, int timeout_ms, place where) {
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    std::string last = "no window";
    // An empty id returns "no window" at once. Otherwise the window is read every 50 ms until it
    // matches or the deadline passes, and the last difference is returned.
    while (!id.empty()) {
        xwd_image image;
        last =
            xwd_read(id, &image) ? differences(image, frame, depth, gdi, where) : "no picture read";
        if (last.empty() || clock_type::now() >= deadline) break;
        std::this_thread::sleep_for(50ms);
    }
    return last;
}

// ---- the play time read back --------------------------------------------

// The window pixel that shows frame pixel (x, y): with the frame stretched by
// the nearest pixel onto its place, the first window column and row that take it.
static uint32_t frame_pixel(const xwd_image& image, const place& where, int x, int y,
                            uint32_t mask) {
    // This is a ceiling division, the inverse of the mapping in differences(). On a 1024-wide
    // place, frame column 1 gives (1024 + 659) / 660 = 2, the first window column that maps back
    // to 1.
    int32_t tx = where.x + static_cast<int32_t>((int64_t{x} * where.width + width - 1) / width);
    int32_t ty = where.y + static_cast<int32_t>((int64_t{y} * where.height + height - 1) / height);
    return image.pixel(tx, ty) & mask;
}

static bool glyph_at(const xwd_image& image, const place& where, int x, char c, int depth,
                     bool gdi) {
    glyph g = glyph_of(c);
    uint32_t mask = value_mask(depth);
    for (int r = 0; r < 12; ++r)
        for (int k = 0; k < g.width; ++k)
            if (frame_pixel(image, where, x + k, 38 + r, mask) !=
                shown(font_pixel(g, r, k), depth, gdi))
                return false;
    return true;
}

static char digit_at(const xwd_image& image, const place& where, int x, int depth, bool gdi) {
    // Tries each digit in turn and returns the first whose 12 rows all match; 0 means none did.
    for (char c = '0'; c <= '9'; ++c)
        if (glyph_at(image, where, x, c, depth, gdi)) return c;
    return 0;
}

std::string read_time(const xwd_image& image, int depth, bool gdi, place where) {
    where = within(image, where);
    bool inside = where.x >= 0 && where.y >= 0 && where.x + where.width <= image.width &&
                  where.y + where.height <= image.height;
    // A place smaller than the frame cannot be read pixel for pixel, so shrunk frames always read
    // "?".
    if (!inside || where.width < width || where.height < height || art().digits.width != font_width)
        return "?";
    // The positions match the right-aligned text of expected_frame: ones at 502, tens at 494,
    // colon at 490, and the last minute digit at 482.
    char ones = digit_at(image, where, 502, depth, gdi),
         tens = digit_at(image, where, 494, depth, gdi);
    if (!ones || !tens || !glyph_at(image, where, 490, ':', depth, gdi)) return "?";
    std::string minutes;
    // Minute digits are gathered right to left in steps of 8 until a column holds no digit, so
    // "12:05" reads 2 at 482, then 1 at 474.
    for (int x = 482; x >= 0; x -= 8) {
        char d = digit_at(image, where, x, depth, gdi);
        if (!d) break;
        minutes.insert(minutes.begin(), d);
    }
    return minutes.empty() ? "?" : minutes + ":" + tens + ones;
}

int seconds_of(const std::string& time) {
    int m = 0, s = 0;
    // "12:05" gives 725. "?" or any text without two numbers gives -1, below every min_seconds the
    // callers wait for.
    return sscanf(time.c_str(), "%d:%d", &m, &s) == 2 ? 60 * m + s : -1;
}

// ---- link areas and clicks ----------------------------------------------

int link_code(int x, int y) {
    const giflib::picture& map = art().links;
    // Points off the map give -1, which no real code equals.
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return -1;
    return map.pixels[static_cast<size_t>(y) * map.width + x];
}

static bool inside(int code, int x, int y) {
    // True only when the whole 7 x 7 block around (x, y) carries the code, keeping clicks three
    // pixels clear of an area's edge.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (link_code(x + dx, y + dy) != code) return false;
    return true;
}

spot link_spot(int code) {
    // A code absent from the map leaves left > right and top > bottom, so the search below is
    // empty and the result is {-1, -1}.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (link_code(x, y) == code) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    spot best{-1, -1};
    int64_t best_distance = -1;
    int cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Of the points deep enough inside the area, keeps the one nearest the centre of its bounding
    // box; on ties the first found in row order wins.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            if (!inside(code, x, y)) continue;
            int64_t d = int64_t{x - cx} * (x - cx) + int64_t{y - cy} * (y - cy);
            if (best_distance < 0 || d < best_distance) best = {x, y}, best_distance = d;
        }
    return best;
}

void click(const std::string& id, spot at, place where, int repeat) {
    if (where.width == 0) {
        x_geometry g = x_geometry_of(id);
        where = place{0, 0, g.width, g.height};
    }
    // The middle of the window pixels that show this frame pixel. No --sync: it
    // waits for the pointer to move, for ever when it is there already.
    int x = where.x + static_cast<int>((2 * int64_t{at.x} + 1) * where.width / (2 * width));
    // (2 * x + 1) / 2 is the middle of the frame pixel scaled to the place. With a 1320-wide
    // place, frame column 10 maps to 21 * 1320 / 1320 = 21.
    int y = where.y + static_cast<int>((2 * int64_t{at.y} + 1) * where.height / (2 * height));
    // The timeout grows with the repeat count; 30 clicks allow 13.
    x_command("xdotool mousemove --window " + id + " " + std::to_string(x) + " " +
                  std::to_string(y) + " click --repeat " + std::to_string(repeat) + " --delay 40 1",
              10 + repeat / 10);
}

static bool sound_comes(const disk& d, int timeout_ms) {
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    // Only bytes written after this call are looked at. Each pass reads what was added since the
    // previous one and reports the first nonzero byte.
    size_t from = d.sound_size();
    while (clock_type::now() < deadline) {
        size_t to = d.sound_size();
        for (uint8_t b : d.sound(from, to - from, 0))
            if (b != 0) return true;
        from = to;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

first_song play_first_song_and_escape(disk& d, const std::string& id) {
    // Code 2 is screen 1, by the code = screen + 1 rule of the link map.
    constexpr int song_1 = 2;  // link code of the first song's entry
    first_song played;
    spot at = link_spot(song_1);
    // With no area for that code, the default first_song is returned and no click is made.
    if (at.x < 0) return played;
    click(id, at);
    played.heard = sound_comes(d, 8000);
    x_press(id, "Escape", false);
    // Escape is pressed whether or not sound came, so the exit status is collected in both cases.
    played.status = d.wait();
    return played;
}

}  // namespace e2e
