// Makes the pictures and sounds of the Breakout demo, into the folder given:
//
//   make_breakout_assets demo/breakout
//
//   breakout.png  the sprite sheet, 128 x 56 RGBA: bricks of six colours, the paddle's left
//                 half, the ball, its shadow and glow, a spark, a life, the background tile
//   music.ogg     a four-second loop (Ogg Vorbis, 11025 Hz mono), streamed by the game
//   bounce.wav, brick.wav, lose.wav, over.wav
//                 the effects (11025 Hz, 8-bit, mono: one format for all, as the engine wants)
//
// Everything is computed from fixed numbers (no random source, no clock), so the output is the
// same on every run; the committed files were made by this program and a test makes them again
// and compares them byte for byte.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

#include "../asset_writers.h"

namespace {

using assets::Sheet;

constexpr int SHEET_WIDTH = 128;
constexpr int SHEET_HEIGHT = 56;
constexpr int RATE = 11025;
constexpr double PI = 3.14159265358979323846;

Sheet sheet(SHEET_WIDTH, SHEET_HEIGHT);

void Put(int x, int y, double r, double g, double b, double a = 255.0)
{
    sheet.Put(x, y, r, g, b, a);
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
        for (int x = 64; x < 80; ++x) sheet.pixels[y * SHEET_WIDTH + x].a /= 2;
    // A spark, 8 x 8 at (80, 24): a bright point (additive).
    Disc(80, 24, 8, 0.0, [](double d, double, double, double* r, double* g, double* b) {
        const double f = 1.0 - d * d;
        *r = 255.0 * f;
        *g = 255.0 * f;
        *b = 200.0 * f;
    });
}

std::vector<uint8_t> Wav(const std::vector<double>& samples)
{
    return assets::Wav(samples, RATE);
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
    return assets::Write("make_breakout_assets", path, bytes);
}

// The sheet as an 8-bit RGBA PNG (libpng, its default compression: the same bytes every run).
bool WriteSheetPng(const std::string& path)
{
    return assets::WritePng(path, sheet);
}

// The tune as Ogg Vorbis (libvorbisenc at quality 0.4, a fixed stream serial number, no
// comments: the same bytes every run with the same libvorbis).
bool WriteOgg(const std::string& path, const std::vector<double>& samples)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, RATE, 0.4f) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5A454C56); // "ZELV"
    std::vector<uint8_t> out;
    const auto take = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) take(page);

    const auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) take(page);
            }
        }
    };
    for (size_t at = 0; at < samples.size(); at += 1024) {
        const size_t n = std::min<size_t>(1024, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) buffer[0][i] = static_cast<float>(samples[at + i]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) take(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return Write(path, out);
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
    const bool ok = WriteSheetPng(folder + "breakout.png") && WriteOgg(folder + "music.ogg", Music()) &&
                    Write(folder + "bounce.wav", Wav(Blip(660.0, 620.0, 0.06, 4.0, 0.6))) &&
                    Write(folder + "brick.wav", Wav(Blip(1050.0, 1400.0, 0.09, 3.0, 0.55))) &&
                    Write(folder + "lose.wav", Wav(Blip(440.0, 110.0, 0.5, 1.5, 0.7))) &&
                    Write(folder + "over.wav", Wav(Tune(falling, 0.16, 0.6)));
    return ok ? 0 : 1;
}
