// Makes the pictures and sounds of the Rocks demo, into the folder given:
//
//   make_rocks_assets demo/rocks
//
//   rocks.png  the sprite sheet, 512 x 112 RGBA: the ship turned to 16 headings (32 x 32 each,
//              the first pointing up, then a sixteenth of a turn clockwise each), two big rocks
//              (48 x 48), two middle ones (32 x 32), two small ones (16 x 16), and eight frames
//              of a blast (32 x 32), a ring of light that widens and thins
//   shot.wav, boom.wav, lose.wav
//              the effects (11025 Hz, 8-bit, mono)
//
// Everything is computed from fixed numbers, so the output is the same on every run; the
// committed files were made by this program and a test makes them again and compares them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../asset_writers.h"

namespace {

using assets::Sheet;

constexpr int SHEET_WIDTH = 512;
constexpr int SHEET_HEIGHT = 112;
constexpr int RATE = 11025;
constexpr double PI = 3.14159265358979323846;

Sheet sheet(SHEET_WIDTH, SHEET_HEIGHT);

void Put(int x, int y, double r, double g, double b, double a = 255.0)
{
    sheet.Put(x, y, r, g, b, a);
}

// Whether (x, y) lies inside the polygon (even-odd rule).
bool Inside(const std::vector<std::pair<double, double>>& polygon, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto [xi, yi] = polygon[i];
        const auto [xj, yj] = polygon[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// The ship pointing up, turned clockwise by `turn` radians, in the 32 x 32 cell at `left`: a
// pale hull with a darker rim and a lit cockpit.
void Ship(int left, double turn)
{
    const std::vector<std::pair<double, double>> hull = {{0, -13}, {9, 11}, {0, 6}, {-9, 11}};
    const double c = std::cos(turn), s = std::sin(turn);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The pixel's centre turned back into the unturned ship.
            const double px = x + 0.5 - 16, py = y + 0.5 - 16;
            const double ux = c * px + s * py, uy = -s * px + c * py;
            if (!Inside(hull, ux, uy)) continue;
            const bool rim = !Inside(hull, ux * 1.18, uy * 1.18 + 0.6);
            const bool cockpit = ux * ux + (uy + 2) * (uy + 2) < 6.5;
            if (cockpit) Put(left + x, y, 90, 220, 255);
            else if (rim) Put(left + x, y, 120, 130, 160);
            else Put(left + x, y, 210, 215, 230);
        }
}

// A lumpy grey rock of `size` pixels at (left, top): a disc whose radius wanders with the
// angle, shaded from the top left, with a few craters.
void Rock(int left, int top, int size, int variant)
{
    const double r0 = size / 2.0 - 1.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5 - size / 2.0, py = y + 0.5 - size / 2.0;
            const double angle = std::atan2(py, px);
            const double radius = r0 * (0.82 + 0.1 * std::sin(3 * angle + variant * 1.7) + 0.07 * std::sin(5 * angle + variant));
            const double d = std::sqrt(px * px + py * py);
            if (d > radius) continue;
            double light = 0.75 - 0.35 * (px + py) / (2 * r0);
            for (int k = 0; k < 3; ++k) {
                const double cx = r0 * 0.45 * std::cos(variant * 2.1 + k * 2.3), cy = r0 * 0.45 * std::sin(variant * 2.1 + k * 2.3);
                const double cr = r0 * (0.16 + 0.05 * k);
                if ((px - cx) * (px - cx) + (py - cy) * (py - cy) < cr * cr) light *= 0.7;
            }
            if (d > radius - 1.5) light *= 0.6;
            Put(left + x, top + y, 150 * light + 20, 135 * light + 18, 120 * light + 15);
        }
}

// Frame `frame` (0..7) of the blast: a ring of light whose radius grows and whose edge softens;
// colours run from white at the ring to orange outside it.
void Blast(int left, int top, int frame)
{
    const double ring = 3.0 + frame * 1.7, width = 2.0 + frame * 0.6;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5 - 16, py = y + 0.5 - 16;
            const double d = std::sqrt(px * px + py * py);
            const double glow = std::exp(-((d - ring) * (d - ring)) / (2 * width * width)) * (1.0 - frame / 9.0);
            const double core = frame < 3 ? std::exp(-d * d / 8.0) * (1.0 - frame / 3.0) : 0.0;
            const double a = std::fmin(1.0, glow + core);
            if (a < 0.02) continue;
            Put(left + x, top + y, 255 * a, (150 + 100 * core) * a, (60 + 190 * core) * a, 255 * a);
        }
}

void DrawSheet()
{
    for (int i = 0; i < 16; ++i) Ship(i * 32, i * PI / 8);
    Rock(0, 32, 48, 0);
    Rock(48, 32, 48, 1);
    Rock(96, 32, 32, 2);
    Rock(128, 32, 32, 3);
    Rock(160, 32, 16, 4);
    Rock(176, 32, 16, 5);
    for (int i = 0; i < 8; ++i) Blast(i * 32, 80, i);
}

std::vector<uint8_t> Wav(const std::vector<double>& samples)
{
    return assets::Wav(samples, RATE);
}

// A falling tone: the shot.
std::vector<double> Zap()
{
    std::vector<double> out(RATE / 8);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / out.size();
        phase += (1800.0 - 1300.0 * t) / RATE;
        out[i] = 0.5 * std::exp(-4.0 * t) * (phase - std::floor(phase) < 0.5 ? 1.0 : -1.0) * std::fmin(1.0, i / 20.0);
    }
    return out;
}

// Noise from a fixed shift register, low-passed more and more as it decays: a rock breaking.
std::vector<double> Noise(double seconds, double decay, double level)
{
    std::vector<double> out(static_cast<size_t>(RATE * seconds));
    uint32_t state = 0xACE1u;
    double smooth = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = (state & 0xFFFF) / 32768.0 - 1.0;
        const double t = static_cast<double>(i) / out.size();
        const double k = 0.5 - 0.45 * t;
        smooth += k * (white - smooth);
        out[i] = level * std::exp(-decay * t) * smooth * std::fmin(1.0, i / 10.0);
    }
    return out;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return assets::Write("make_rocks_assets", path, bytes);
}

bool WriteSheetPng(const std::string& path)
{
    return assets::WritePng(path, sheet);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_rocks_assets FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    DrawSheet();
    const bool ok = WriteSheetPng(folder + "rocks.png") && Write(folder + "shot.wav", Wav(Zap())) &&
                    Write(folder + "boom.wav", Wav(Noise(0.45, 5.0, 0.9))) &&
                    Write(folder + "lose.wav", Wav(Noise(1.2, 2.5, 1.0)));
    return ok ? 0 : 1;
}
