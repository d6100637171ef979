// tools/tunegen/tunes.cpp -- the table of the twelve tunes and their liner
// notes.
#include "tools/tunegen/tunes.h"

namespace {

// What each tune is, in a line, and its style: the song message carries
// them, so that whoever draws the disk reads them from the module itself.
struct notes {
    const char* description;
    const char* style;
};
constexpr notes liner[tune_count] = {
    {"A bright chiptune in D major: pulse lead and arpeggios.", "chiptune"},
    {"Slow ambient in F lydian: a wide pad, glass bells, the sea.", "ambient"},
    {"Driving electro in A minor, four on the floor, saw bass.", "electro"},
    {"Swinging jazz in B flat: walking bass, piano, vibraphone.", "jazz"},
    {"A carousel waltz in G major: music box, accordion, tuba.", "waltz"},
    {"A caravan in E phrygian dominant: oud, flute, hand drums.", "desert"},
    {"Rainy downtempo in D dorian: electric piano, soft flute.", "downtempo"},
    {"A night drive in F sharp minor: pulsing bass, square lead.", "night drive"},
    {"A harbour jig in A mixolydian: flute and fiddle, bodhran.", "jig"},
    {"A clockwork garden in C minor: harpsichord and a clock.", "baroque"},
    {"A lantern festival in A flat pentatonic: plucks and taiko.", "festival"},
    {"A homeward ballad in E flat: piano and strings, then F.", "ballad"},
};

}  // namespace

it_module tune_build(int n) {
    static it_module (*const builders[tune_count])() = {
        tune_pixel_sunrise,  tune_tidal_glass,      tune_neon_circuit,     tune_blue_hour,
        tune_carousel_waltz, tune_desert_caravan,   tune_quiet_rain,       tune_midnight_highway,
        tune_harbour_jig,    tune_clockwork_garden, tune_lantern_festival, tune_homeward,
    };
    if (n < 1 || n > tune_count) tunegen_fail("no tune %d", n);
    it_module m = builders[n - 1]();
    const notes& l = liner[n - 1];
    m.message = std::string(l.description) + "\nStyle: " + l.style + "\n" + tune_credit + "\n";
    return m;
}
