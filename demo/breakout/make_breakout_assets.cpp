// Makes the pictures and sounds of the Breakout demo, into the folder given:
//
//   make_breakout_assets demo/breakout
//
//   breakout.tif  the sprite sheet, 128 x 56 RGBA: bricks of six colours, the paddle's left
//                 half, the ball, its shadow and glow, a spark, a life, the background tile
//                 (PackBits in separate planes, a little-endian TIFF)
//   music.wav     a four-second loop; bounce.wav, brick.wav, lose.wav, over.wav the effects
//                 (11025 Hz, 8-bit, mono: one format for all, as the engine wants)
//
// Everything is computed from fixed numbers (no random source, no clock), so the output is the
// same on every run; the committed files were made by this program and a test makes them again
// and compares them byte for byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SHEET_WIDTH = 128;
constexpr int SHEET_HEIGHT = 56;
constexpr int RATE = 11025;
constexpr double PI = 3.14159265358979323846;

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

std::vector<Pixel> sheet(SHEET_WIDTH * SHEET_HEIGHT);

uint8_t Clamp(double v)
{
    return static_cast<uint8_t>(v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v + 0.5));
}

// An opaque pixel never has colour 0: masked drawing would take it for transparent.
void Put(int x, int y, double r, double g, double b, double a = 255.0)
{
    Pixel& p = sheet[y * SHEET_WIDTH + x];
    p.r = Clamp(r);
    p.g = Clamp(g);
    p.b = Clamp(b);
    p.a = Clamp(a);
    if (p.a > 0 && p.r == 0 && p.g == 0 && p.b == 0) p.b = 1;
}

// A 32 x 12 brick: a bevelled block, lit from the top left, with a transparent corner pixel.
void Brick(int left, int top, double r, double g, double b)
{
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool corner = (x == 0 || x == 31) && (y == 0 || y == 11);
            if (corner) continue;
            double shade = 0.78;
            if (y <= 1 || x <= 1) shade = 1.15;
            if (y >= 10 || x >= 30) shade = 0.45;
            shade += 0.06 * std::sin((x + y) * 0.6); // a faint sheen across the face
            Put(left + x, top + y, r * shade, g * shade, b * shade);
        }
    }
}

// The paddle's left half, 32 x 12: a rounded end and a metal bar with a glowing stripe.
void PaddleHalf(int left, int top)
{
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double dy = (y - 5.5) / 6.0;
            if (x < 6) {
                const double dx = (x - 6.0) / 6.0;
                if (dx * dx + dy * dy > 1.0) continue;
            }
            const double metal = 150.0 + 90.0 * (1.0 - std::fabs(dy)) - (y > 8 ? 60.0 : 0.0);
            if (y >= 5 && y <= 6 && x >= 8) Put(left + x, top + y, 90, 230, 255);
            else Put(left + x, top + y, metal * 0.9, metal * 0.95, metal);
        }
    }
}

// A round sprite of `size` whose alpha falls off at its rim (or over its whole radius for a
// glow); colour from `colour` of the distance 0..1 from the centre.
template <class Colour>
void Disc(int left, int top, int size, double softness, Colour colour)
{
    const double centre = (size - 1) / 2.0, radius = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - centre, y - centre) / radius;
            if (d >= 1.0) continue;
            const double edge = softness > 0.0 ? std::fmin(1.0, (1.0 - d) / softness) : 1.0;
            double r, g, b;
            colour(d, x - centre, y - centre, &r, &g, &b);
            Put(left + x, top + y, r, g, b, 255.0 * edge);
        }
    }
}

// The 32 x 32 background tile: a dark blue floor of bevelled squares.
void Tile(int left, int top)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int u = x % 16, v = y % 16;
            double level = 34.0;
            if (u == 0 || v == 0) level = 48.0;
            else if (u == 15 || v == 15) level = 20.0;
            if (((x / 16) + (y / 16)) % 2) level -= 6.0;
            Put(left + x, top + y, level * 0.45, level * 0.55, level * 1.25);
        }
    }
}

void DrawSheet()
{
    const double colours[6][3] = {{235, 70, 70}, {240, 150, 50}, {235, 215, 60},
                                  {80, 210, 90}, {60, 190, 230}, {170, 100, 240}};
    for (int i = 0; i < 6; ++i) Brick((i % 4) * 32, (i / 4) * 12, colours[i][0], colours[i][1], colours[i][2]);
    PaddleHalf(64, 12);
    // The ball, 12 x 12 at (96, 12): a white-hot sphere, soft at the rim (alpha-blended).
    Disc(96, 12, 12, 0.25, [](double d, double dx, double dy, double* r, double* g, double* b) {
        const double light = 1.0 - 0.5 * d + 0.08 * (-dx - dy);
        *r = 255.0 * light;
        *g = 245.0 * light;
        *b = 210.0 * light;
    });
    // A life, 12 x 12 at (108, 12): a small blue ball with hard edges (masked).
    Disc(108, 12, 12, 0.0, [](double d, double dx, double dy, double* r, double* g, double* b) {
        const double light = 1.0 - 0.6 * d + 0.1 * (-dx - dy);
        *r = 80.0 * light;
        *g = 160.0 * light;
        *b = 255.0 * light;
    });
    Tile(0, 24);
    // The glow, 32 x 32 at (32, 24): warm light fading to nothing (additive: the colour is what
    // is added, so the alpha stays whole and the colour fades).
    Disc(32, 24, 32, 0.0, [](double d, double, double, double* r, double* g, double* b) {
        const double f = 0.8 * (1.0 - d) * std::sqrt(1.0 - d);
        *r = 255.0 * f;
        *g = 190.0 * f;
        *b = 90.0 * f;
    });
    // The ball's shadow, 16 x 16 at (64, 24): black at half strength (alpha-blended).
    Disc(64, 24, 16, 0.6, [](double, double, double, double* r, double* g, double* b) { *r = *g = *b = 0.0; });
    for (int y = 24; y < 40; ++y)
        for (int x = 64; x < 80; ++x) sheet[y * SHEET_WIDTH + x].a /= 2;
    // A spark, 8 x 8 at (80, 24): a bright point (additive).
    Disc(80, 24, 8, 0.0, [](double d, double, double, double* r, double* g, double* b) {
        const double f = 1.0 - d * d;
        *r = 255.0 * f;
        *g = 255.0 * f;
        *b = 200.0 * f;
    });
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Entry(std::vector<uint8_t>& out, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    if (type == 3 && count == 1) {
        Put16(out, value);
        Put16(out, 0);
    } else {
        Put32(out, value);
    }
}

// PackBits, one row at a time: runs of 3 or more equal bytes as a repeat, the rest literally.
void PackRow(std::vector<uint8_t>& out, const uint8_t* row, int length)
{
    int i = 0;
    while (i < length) {
        int run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        int literal = 0;
        while (i + literal < length && literal < 128) {
            const int at = i + literal;
            if (at + 2 < length && row[at] == row[at + 1] && row[at] == row[at + 2]) break;
            ++literal;
        }
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
}

std::vector<uint8_t> SheetTiff()
{
    // One strip for each plane (red, green, blue, alpha), each row packed on its own.
    std::vector<uint8_t> planes[4];
    for (int c = 0; c < 4; ++c) {
        for (int y = 0; y < SHEET_HEIGHT; ++y) {
            uint8_t row[SHEET_WIDTH];
            for (int x = 0; x < SHEET_WIDTH; ++x) {
                const Pixel& p = sheet[y * SHEET_WIDTH + x];
                row[x] = c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a;
            }
            PackRow(planes[c], row, SHEET_WIDTH);
        }
    }
    const uint16_t entryCount = 11;
    const uint32_t ifdOffset = 8;
    const uint32_t bitsOffset = ifdOffset + 2 + entryCount * 12 + 4;
    const uint32_t offsetsOffset = bitsOffset + 8;
    const uint32_t countsOffset = offsetsOffset + 16;
    uint32_t dataOffset = countsOffset + 16;

    std::vector<uint8_t> out = {'I', 'I'};
    Put16(out, 42);
    Put32(out, ifdOffset);
    Put16(out, entryCount);
    Entry(out, 256, 3, 1, SHEET_WIDTH);     // ImageWidth
    Entry(out, 257, 3, 1, SHEET_HEIGHT);    // ImageLength
    Entry(out, 258, 3, 4, bitsOffset);      // BitsPerSample 8, 8, 8, 8
    Entry(out, 259, 3, 1, 32773);           // PackBits
    Entry(out, 262, 3, 1, 2);               // RGB
    Entry(out, 273, 4, 4, offsetsOffset);   // StripOffsets, one a plane
    Entry(out, 277, 3, 1, 4);               // SamplesPerPixel
    Entry(out, 278, 3, 1, SHEET_HEIGHT);    // RowsPerStrip: one strip a plane
    Entry(out, 279, 4, 4, countsOffset);    // StripByteCounts
    Entry(out, 284, 3, 1, 2);               // planes apart
    Entry(out, 338, 3, 1, 2);               // ExtraSamples: unassociated alpha
    Put32(out, 0);                          // no next image
    for (int i = 0; i < 4; ++i) Put16(out, 8);
    for (int c = 0; c < 4; ++c) {
        Put32(out, dataOffset);
        dataOffset += static_cast<uint32_t>(planes[c].size());
    }
    for (int c = 0; c < 4; ++c) Put32(out, static_cast<uint32_t>(planes[c].size()));
    for (int c = 0; c < 4; ++c) out.insert(out.end(), planes[c].begin(), planes[c].end());
    return out;
}

// Sounds are made at double precision, -1..1, and stored as 8-bit unsigned samples.
std::vector<uint8_t> Wav(const std::vector<double>& samples)
{
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    Put32(out, static_cast<uint32_t>(36 + samples.size() + samples.size() % 2));
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);       // PCM
    Put16(out, 1);       // mono
    Put32(out, RATE);
    Put32(out, RATE);    // bytes a second
    Put16(out, 1);       // block
    Put16(out, 8);       // bits
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, static_cast<uint32_t>(samples.size()));
    for (double s : samples) out.push_back(Clamp(128.0 + 127.0 * std::fmax(-1.0, std::fmin(1.0, s))));
    if (samples.size() % 2) out.push_back(128); // the pad byte of an odd chunk
    return out;
}

// A band-limited square: the first few odd harmonics, so 11025 Hz does not fold it into noise.
double Square(double phase)
{
    double v = 0.0;
    for (int k = 1; k <= 7; k += 2) v += std::sin(2.0 * PI * k * phase) / k;
    return v * 4.0 / PI;
}

double Triangle(double phase)
{
    const double f = phase - std::floor(phase);
    return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
}

double NoteHz(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A tone gliding from one pitch to another with a fast attack and an exponential decay.
std::vector<double> Blip(double fromHz, double toHz, double seconds, double decay, double level)
{
    const int n = static_cast<int>(seconds * RATE);
    std::vector<double> out(n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        phase += (fromHz + (toHz - fromHz) * t) / RATE;
        const double envelope = std::fmin(1.0, i / 40.0) * std::exp(-decay * t) * (1.0 - t);
        out[i] = level * envelope * Square(phase);
    }
    return out;
}

// Notes one after another, each `beat` seconds, from semitone offsets (A4 = 0).
std::vector<double> Tune(const std::vector<int>& notes, double beat, double level)
{
    std::vector<double> out;
    for (int note : notes) {
        const std::vector<double> blip = Blip(NoteHz(note), NoteHz(note), beat, 3.0, level);
        out.insert(out.end(), blip.begin(), blip.end());
    }
    return out;
}

// Two bars at 120 beats a minute: a bass line in eighths under an arpeggio in sixteenths. Every
// note starts and ends at silence, so the loop joins without a click.
std::vector<double> Music()
{
    const int eighth = RATE / 4, sixteenth = RATE / 8;
    const int length = eighth * 16;
    std::vector<double> out(length, 0.0);
    const int bass[16] = {-33, -33, -21, -33, -28, -28, -16, -28, -31, -31, -19, -31, -26, -26, -14, -26};
    const int chords[4][4] = {{0, 3, 7, 12}, {-5, 0, 3, 7}, {-2, 2, 5, 10}, {-7, -3, 0, 5}};
    for (int i = 0; i < 16; ++i) {
        const double hz = NoteHz(bass[i]);
        for (int s = 0; s < eighth; ++s) {
            const double t = static_cast<double>(s) / eighth;
            const double envelope = std::fmin(1.0, s / 30.0) * (1.0 - t) * std::exp(-2.0 * t);
            out[i * eighth + s] += 0.35 * envelope * Triangle(hz * s / RATE);
        }
    }
    for (int i = 0; i < 32; ++i) {
        const double hz = NoteHz(chords[i / 8][i % 4] + 12);
        for (int s = 0; s < sixteenth; ++s) {
            const double t = static_cast<double>(s) / sixteenth;
            const double envelope = std::fmin(1.0, s / 20.0) * (1.0 - t) * std::exp(-3.0 * t);
            out[i * sixteenth + s] += 0.18 * envelope * Square(hz * s / RATE);
        }
    }
    return out;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0) {
        fprintf(stderr, "make_breakout_assets: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_breakout_assets FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    DrawSheet();
    const std::vector<int> falling = {7, 3, 0, -5, -9, -12};
    const bool ok = Write(folder + "breakout.tif", SheetTiff()) && Write(folder + "music.wav", Wav(Music())) &&
                    Write(folder + "bounce.wav", Wav(Blip(660.0, 620.0, 0.06, 4.0, 0.6))) &&
                    Write(folder + "brick.wav", Wav(Blip(1050.0, 1400.0, 0.09, 3.0, 0.55))) &&
                    Write(folder + "lose.wav", Wav(Blip(440.0, 110.0, 0.5, 1.5, 0.7))) &&
                    Write(folder + "over.wav", Wav(Tune(falling, 0.16, 0.6)));
    return ok ? 0 : 1;
}
