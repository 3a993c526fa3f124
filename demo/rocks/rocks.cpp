// Rocks: fly a ship through a field of drifting rocks and shoot them to pieces.
//
//   Left/Right   turn          Up      thrust
//   Space        fire (hold it for a stream of shots)
//   Enter        start a game  F       full screen, or back to the window
//   Esc          give up the game; on the title, quit
//   A pad (any of four): left stick or the pad's ways turn, Up, B or the right trigger thrust,
//   A fires, Start starts a game, Back is Esc; it rumbles when the ship is lost
//
// It finds its files in its own folder (BasePath), wherever it is started from: rocks.png (the
// sprite sheet), rocks.ttf (its face, DejaVu Sans Mono Bold), the WAV effects and music.ogg.
// The high score is kept in the user's folder for it (SavePath("Rocks"), rocks.hi: the number
// as text), or in the current folder when that folder cannot be made. The pictures and sounds
// are made by make_rocks_assets.
//
// What it shows of the engine: every sprite is a region of one sheet (DrawRegion), rocks
// mirrored by FLIP_X/FLIP_Y for variety; blasts fade out (SetDrawOpacity) as they widen;
// shots and blasts play as voices (SoundPlayVoice), so that several sound at once, panned to
// where they happen; shots, the flame and the frame around the scores are shapes; the text is
// in the game's own TrueType face.
//
// The game moves in fixed steps of 1/120 s, as many as the frames' time adds up to, with its
// own random numbers from a fixed seed: the same input at the same times gives the same game.
#include <zelvo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int VIEW_WIDTH = 640, VIEW_HEIGHT = 480;
constexpr double STEP = 1.0 / 120.0;
constexpr double PI = 3.14159265358979323846;
constexpr int HEADINGS = 64;                  // the ship turns in steps of a 64th of a turn
constexpr int MAX_ROCKS = 64, MAX_SHOTS = 10, MAX_BLASTS = 24, STAR_COUNT = 70;
constexpr int BLAST_STEPS = 64;               // how long a blast lasts
constexpr int RESPAWN_STEPS = 180, SAFE_STEPS = 300;
constexpr int FIRE_EVERY = 18;                // steps between the shots of a held Space
constexpr int SHOT_STEPS = 90;
const char* const HIGH_SCORE_FILE = "rocks.hi";

// Where each kind of sprite lies in the sheet.
struct Cell {
    int x, y, size;
};
const Cell ROCK_CELLS[3][2] = {{{0, 32, 48}, {48, 32, 48}}, {{96, 32, 32}, {128, 32, 32}}, {{160, 32, 16}, {176, 32, 16}}};
const int ROCK_POINTS[3] = {20, 50, 100};
const double ROCK_RADIUS[3] = {21, 14, 7};

struct Rock {
    bool alive = false;
    double x = 0, y = 0, dx = 0, dy = 0;
    int size = 0, variant = 0, flags = 0;
};

struct Shot {
    int life = 0; // steps left; 0 for none
    double x = 0, y = 0, dx = 0, dy = 0;
};

struct Blast {
    int age = BLAST_STEPS; // BLAST_STEPS for none
    double x = 0, y = 0;
};

enum State { STATE_TITLE, STATE_PLAY, STATE_OVER };

Image sprites, glows;   // the sheet, masked for ships and rocks, additive for blasts
SoundX shotSound, boomSound, loseSound;
Music music;
std::string assets;     // the program's folder
std::string highScorePath = HIGH_SCORE_FILE;

State state = STATE_TITLE;
Rock rocks[MAX_ROCKS];
Shot shots[MAX_SHOTS];
Blast blasts[MAX_BLASTS];
int starX[STAR_COUNT], starY[STAR_COUNT], starLight[STAR_COUNT];
double shipX = 0, shipY = 0, shipDX = 0, shipDY = 0;
int heading = 0, turnWait = 0, fireWait = 0;
bool thrusting = false;
int respawn = 0, safe = 0; // steps until the ship is back, and while it cannot be hit
int score = 0, highScore = 0, lives = 0, wave = 0, steps = 0;
bool newHighScore = false;
double pending = 0;
uint32_t seed = 1;

uint32_t NextRandom()
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

double Random(double low, double high)
{
    return low + (high - low) * (NextRandom() % 10000) / 10000.0;
}

std::string Asset(const char* name)
{
    return assets + name;
}

float PanOf(double x)
{
    const double pan = (x - VIEW_WIDTH / 2.0) / (VIEW_WIDTH / 2.0) * 0.5;
    return static_cast<float>(pan < -0.5 ? -0.5 : pan > 0.5 ? 0.5 : pan);
}

void LoadHighScore()
{
    if (const char* folder = Zelvo.SavePath("Rocks")) highScorePath = std::string(folder) + HIGH_SCORE_FILE;
    File file;
    if (file.Exists(highScorePath.c_str()) != FILE_EXISTS || file.Open(highScorePath.c_str(), FILE_READ | SEQUENTIAL) != FILE_OK)
        return;
    char line[FILE_LINE_SIZE] = "";
    if (file.ReadLine(line) == FILE_OK || line[0]) {
        const long value = strtol(line, nullptr, 10);
        highScore = value > 0 && value < 100000000 ? static_cast<int>(value) : 0;
    }
    file.Close();
}

void SaveHighScore()
{
    File file;
    char line[32];
    snprintf(line, sizeof line, "%d\n", highScore);
    const bool written = file.Open(highScorePath.c_str(), FILE_WRITE | FILE_AUTOCREATE | SEQUENTIAL) == FILE_OK &&
                         file.WriteString(line) == FILE_OK;
    if (file.Close() != FILE_OK || !written)
        fprintf(stderr, "rocks: the high score could not be saved in %s\n", highScorePath.c_str());
}

void Wrap(double* x, double* y)
{
    if (*x < 0) *x += VIEW_WIDTH;
    if (*x >= VIEW_WIDTH) *x -= VIEW_WIDTH;
    if (*y < 0) *y += VIEW_HEIGHT;
    if (*y >= VIEW_HEIGHT) *y -= VIEW_HEIGHT;
}

void AddRock(double x, double y, int size, double speed)
{
    for (Rock& r : rocks) {
        if (r.alive) continue;
        const double angle = Random(0, 2 * PI);
        r = Rock();
        r.alive = true;
        r.x = x;
        r.y = y;
        r.dx = std::cos(angle) * speed;
        r.dy = std::sin(angle) * speed;
        r.size = size;
        r.variant = static_cast<int>(NextRandom() % 2);
        r.flags = static_cast<int>(NextRandom() % 4); // FLIP_X, FLIP_Y, both or neither
        return;
    }
}

void StartWave()
{
    ++wave;
    const int count = wave + 2 < 8 ? wave + 2 : 8;
    for (int i = 0; i < count; ++i) {
        // On the edges, away from the ship in the middle.
        const bool side = NextRandom() % 2;
        const double x = side ? Random(0, 60) : Random(0, VIEW_WIDTH);
        const double y = side ? Random(0, VIEW_HEIGHT) : Random(0, 50);
        AddRock(x, y, 0, Random(0.25, 0.45) + wave * 0.04);
    }
}

void PlaceShip()
{
    shipX = VIEW_WIDTH / 2.0;
    shipY = VIEW_HEIGHT / 2.0;
    shipDX = shipDY = 0;
    heading = 0;
    safe = SAFE_STEPS;
}

void StartGame()
{
    for (Rock& r : rocks) r.alive = false;
    for (Shot& s : shots) s.life = 0;
    for (Blast& b : blasts) b.age = BLAST_STEPS;
    seed = 2027;
    score = 0;
    lives = 3;
    wave = 0;
    steps = 0;
    respawn = 0;
    newHighScore = false;
    PlaceShip();
    StartWave();
    state = STATE_PLAY;
}

void AddBlast(double x, double y)
{
    for (Blast& b : blasts)
        if (b.age >= BLAST_STEPS) {
            b.age = 0;
            b.x = x;
            b.y = y;
            return;
        }
}

void EndGame()
{
    state = STATE_OVER;
    if (score > highScore) {
        highScore = score;
        newHighScore = true;
        SaveHighScore();
    }
}

void Fire()
{
    for (Shot& s : shots) {
        if (s.life) continue;
        const double angle = heading * 2 * PI / HEADINGS;
        s.life = SHOT_STEPS;
        s.x = shipX + std::sin(angle) * 13;
        s.y = shipY - std::cos(angle) * 13;
        s.dx = shipDX + std::sin(angle) * 3.2;
        s.dy = shipDY - std::cos(angle) * 3.2;
        Zelvo.SoundPlayVoice(&shotSound, 0.7f, PanOf(s.x));
        return;
    }
}

void BreakRock(Rock& hit)
{
    const Rock r = hit; // its slot may take one of its pieces
    hit.alive = false;
    score += ROCK_POINTS[r.size];
    AddBlast(r.x, r.y);
    Zelvo.SoundPlayVoice(&boomSound, r.size == 0 ? 1.0f : 0.75f, PanOf(r.x));
    if (r.size < 2)
        for (int i = 0; i < 2; ++i) AddRock(r.x, r.y, r.size + 1, Random(0.5, 0.9) + r.size * 0.3);
}

double Distance2(double ax, double ay, double bx, double by)
{
    // The shortest way round the wrapping field.
    double dx = std::fabs(ax - bx), dy = std::fabs(ay - by);
    if (dx > VIEW_WIDTH / 2.0) dx = VIEW_WIDTH - dx;
    if (dy > VIEW_HEIGHT / 2.0) dy = VIEW_HEIGHT - dy;
    return dx * dx + dy * dy;
}

void Step(bool left, bool right, bool thrust, bool fire)
{
    ++steps;
    for (Blast& b : blasts)
        if (b.age < BLAST_STEPS) ++b.age;
    for (Rock& r : rocks) {
        if (!r.alive) continue;
        r.x += r.dx;
        r.y += r.dy;
        Wrap(&r.x, &r.y);
    }
    for (Shot& s : shots) {
        if (!s.life) continue;
        --s.life;
        s.x += s.dx;
        s.y += s.dy;
        Wrap(&s.x, &s.y);
        for (Rock& r : rocks) {
            if (!r.alive || Distance2(s.x, s.y, r.x, r.y) > ROCK_RADIUS[r.size] * ROCK_RADIUS[r.size]) continue;
            BreakRock(r);
            s.life = 0;
            break;
        }
    }
    if (respawn > 0) {
        if (--respawn == 0) PlaceShip();
    } else {
        if (turnWait > 0) --turnWait;
        if ((left || right) && turnWait == 0) {
            heading = (heading + (right ? 1 : -1) + HEADINGS) % HEADINGS;
            turnWait = 2;
        }
        thrusting = thrust;
        const double angle = heading * 2 * PI / HEADINGS;
        if (thrust) {
            shipDX += std::sin(angle) * 0.018;
            shipDY -= std::cos(angle) * 0.018;
        }
        shipDX *= 0.996;
        shipDY *= 0.996;
        shipX += shipDX;
        shipY += shipDY;
        Wrap(&shipX, &shipY);
        if (fireWait > 0) --fireWait;
        if (fire && fireWait == 0) {
            Fire();
            fireWait = FIRE_EVERY;
        }
        if (safe > 0) --safe;
        for (Rock& r : rocks) {
            const double reach = ROCK_RADIUS[r.size] + 9;
            if (!r.alive || safe > 0 || Distance2(shipX, shipY, r.x, r.y) > reach * reach) continue;
            AddBlast(shipX, shipY);
            Zelvo.SoundPlayVoice(&loseSound, 1.0f, PanOf(shipX));
            for (int32_t pad = 0; pad < PAD_COUNT_MAX; ++pad) Zelvo.PadRumble(pad, 50000, 30000, 400);
            thrusting = false;
            if (--lives == 0) {
                EndGame();
                return;
            }
            respawn = RESPAWN_STEPS;
            break;
        }
    }
    bool anyRock = false;
    for (const Rock& r : rocks) anyRock = anyRock || r.alive;
    if (!anyRock) StartWave();
}

// Presses of a pad's button on any of the pads.
int PadHits(int32_t button)
{
    int hits = 0;
    for (int32_t pad = 0; pad < PAD_COUNT_MAX; ++pad) hits += Zelvo.PadHit(pad, button);
    return hits;
}

// What the pads hold now: turning left or right, thrust, fire.
struct PadsHeld {
    bool left = false, right = false, thrust = false, fire = false;
};

PadsHeld HeldOnPads()
{
    PadsHeld held;
    for (int32_t pad = 0; pad < PAD_COUNT_MAX; ++pad) {
        if (!Zelvo.PadConnected(pad)) continue;
        const int32_t x = Zelvo.PadAxis(pad, PAD_LX);
        held.left = held.left || Zelvo.PadDown(pad, PAD_LEFT) || x < -XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE;
        held.right = held.right || Zelvo.PadDown(pad, PAD_RIGHT) || x > XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE;
        held.thrust = held.thrust || Zelvo.PadDown(pad, PAD_UP) || Zelvo.PadDown(pad, PAD_B) ||
                      Zelvo.PadAxis(pad, PAD_RT) > XINPUT_GAMEPAD_TRIGGER_THRESHOLD;
        held.fire = held.fire || Zelvo.PadDown(pad, PAD_A);
    }
    return held;
}

// What the player asked for since the last frame.
void TakeInput(bool* fireNow)
{
    *fireNow = false;
    if (Zelvo.KeyHit('F')) Zelvo.SetFullScreen(Zelvo.fullscreen != 1);
    const bool enter = Zelvo.KeyHit(VK_RETURN) + PadHits(PAD_START) > 0;
    const bool escape = Zelvo.KeyHit(VK_ESCAPE) + PadHits(PAD_BACK) > 0;
    const int spaceHits = Zelvo.KeyHit(VK_SPACE) + PadHits(PAD_A);
    if (state == STATE_PLAY) {
        if (escape) EndGame();
        *fireNow = spaceHits > 0;
        return;
    }
    if (escape && state == STATE_TITLE) Zelvo.Quit();
    if (escape && state == STATE_OVER) state = STATE_TITLE;
    if (enter) StartGame();
}

void DrawRock(const Rock& r)
{
    const Cell& cell = ROCK_CELLS[r.size][r.variant];
    const int x = static_cast<int>(r.x) - cell.size / 2, y = static_cast<int>(r.y) - cell.size / 2;
    // Drawn again across the edges it overlaps, so that it wraps smoothly.
    for (int wx : {0, -VIEW_WIDTH, VIEW_WIDTH})
        for (int wy : {0, -VIEW_HEIGHT, VIEW_HEIGHT}) {
            if (x + wx + cell.size <= 0 || x + wx >= VIEW_WIDTH || y + wy + cell.size <= 0 || y + wy >= VIEW_HEIGHT) continue;
            Zelvo.DrawRegion(x + wx, y + wy, &sprites, cell.x, cell.y, cell.size, cell.size, r.flags);
        }
}

void DrawShip()
{
    if (state != STATE_PLAY || respawn > 0) return;
    if (safe > 0 && (safe / 8) % 2) return; // blinking while it cannot be hit
    const double angle = heading * 2 * PI / HEADINGS;
    const int x = static_cast<int>(shipX), y = static_cast<int>(shipY);
    if (thrusting) {
        // A flickering flame from the notch at the tail.
        const double length = 8 + (steps % 4) * 2;
        const int tx = x - static_cast<int>(std::lround(std::sin(angle) * 7));
        const int ty = y + static_cast<int>(std::lround(std::cos(angle) * 7));
        const int fx = tx - static_cast<int>(std::lround(std::sin(angle) * length));
        const int fy = ty + static_cast<int>(std::lround(std::cos(angle) * length));
        Zelvo.DrawLine(tx, ty, fx, fy, 255, 170, 60);
        Zelvo.DrawLine(tx + 1, ty, fx, fy, 255, 230, 120);
    }
    const int frame = ((heading + 2) / 4) % 16;
    Zelvo.DrawRegion(x - 16, y - 16, &sprites, frame * 32, 0, 32, 32, 0);
}

void DrawScene()
{
    Zelvo.FillBox(0, 0, VIEW_WIDTH, VIEW_HEIGHT, 6, 8, 22);
    for (int i = 0; i < STAR_COUNT; ++i) Zelvo.FillBox(starX[i], starY[i], 1, 1, starLight[i], starLight[i], starLight[i] + 20);
    for (const Rock& r : rocks)
        if (r.alive) DrawRock(r);
    for (const Shot& s : shots)
        if (s.life) Zelvo.FillCircle(static_cast<int>(s.x), static_cast<int>(s.y), 2, 255, 240, 150);
    DrawShip();
    // Blasts widen through their eight frames and fade as they go.
    for (const Blast& b : blasts) {
        if (b.age >= BLAST_STEPS) continue;
        Zelvo.SetDrawOpacity(255 * (BLAST_STEPS - b.age) / BLAST_STEPS);
        const int frame = b.age * 8 / BLAST_STEPS;
        Zelvo.DrawRegion(static_cast<int>(b.x) - 16, static_cast<int>(b.y) - 16, &glows, frame * 32, 80, 32, 32,
                         b.age % 2 ? FLIP_X : 0);
    }
    Zelvo.SetDrawOpacity(255);
    Zelvo.DrawBox(4, 4, VIEW_WIDTH - 8, 26, 70, 90, 150);
}

void DrawCentred(int y, const char* text)
{
    Zelvo.DrawText((VIEW_WIDTH - Zelvo.TextWidth(text)) / 2, y, text);
}

void DrawTexts()
{
    char line[64];
    Zelvo.SetTextRGB(200, 215, 255);
    snprintf(line, sizeof line, "SCORE %d", score);
    Zelvo.DrawText(14, 9, line);
    if (state != STATE_TITLE) {
        snprintf(line, sizeof line, "WAVE %d  LIVES %d", wave, lives);
        DrawCentred(9, line);
    }
    snprintf(line, sizeof line, "HIGH %d", highScore);
    Zelvo.DrawText(VIEW_WIDTH - 14 - Zelvo.TextWidth(line), 9, line);
    if (state == STATE_PLAY) return;
    Zelvo.SetTextSize(56);
    Zelvo.SetTextRGB(255, 200, 90);
    DrawCentred(150, state == STATE_TITLE ? "ROCKS" : "GAME OVER");
    Zelvo.SetTextSize(0);
    Zelvo.SetTextRGB(220, 220, 230);
    if (state == STATE_OVER) {
        snprintf(line, sizeof line, newHighScore ? "New high score: %d" : "Score: %d", score);
        DrawCentred(240, line);
    } else {
        DrawCentred(240, "Arrows turn and thrust, Space fires, F full screen");
    }
    DrawCentred(280, state == STATE_OVER ? "Enter to play again, Esc for the title" : "Press Enter to play");
}

} // namespace

void initialize()
{
    Zelvo.SetSoundFormat(22050, 16, 1); // every effect and the music in one format
    Zelvo.Initialize(false, VIEW_WIDTH, VIEW_HEIGHT);
    Zelvo.SetTitle("Zelvo Rocks");
    Zelvo.SetFrameRate(60);
    assets = Zelvo.BasePath();

    LoadPicture(Asset("rocks.png").c_str(), &sprites, DRAW_MASKED);
    LoadPicture(Asset("rocks.png").c_str(), &glows, DRAW_ADDITIVE);
    if (!Zelvo.SetTextFont(Asset("rocks.ttf").c_str())) fprintf(stderr, "rocks: rocks.ttf could not be used; the default face it is\n");
    shotSound.LoadWav(Asset("shot.wav").c_str());
    boomSound.LoadWav(Asset("boom.wav").c_str());
    loseSound.LoadWav(Asset("lose.wav").c_str());
    if (music.Open(Asset("music.ogg").c_str())) {
        Zelvo.MusicVolume(&music, 0.6f, 0.0f);
        Zelvo.MusicPlay(&music, 1);
    }
    for (int i = 0; i < STAR_COUNT; ++i) {
        starX[i] = static_cast<int>(NextRandom() % VIEW_WIDTH);
        starY[i] = static_cast<int>(30 + NextRandom() % (VIEW_HEIGHT - 30));
        starLight[i] = static_cast<int>(60 + NextRandom() % 160);
    }
    LoadHighScore();
}

void playFrame()
{
    bool fireNow;
    TakeInput(&fireNow);
    if (state == STATE_PLAY) {
        pending += Zelvo.FrameSeconds();
        if (pending > 0.25) pending = 0.25;
        const PadsHeld pads = HeldOnPads();
        const bool left = Zelvo.keyDown[VK_LEFT] || pads.left, right = Zelvo.keyDown[VK_RIGHT] || pads.right;
        const bool thrust = Zelvo.keyDown[VK_UP] || pads.thrust;
        const bool held = Zelvo.keyDown[VK_SPACE] || pads.fire;
        // A tap of Space (or A) between two frames fires once, however short; held, it fires on.
        bool fire = fireNow || held;
        if (fireNow) fireWait = 0;
        while (pending >= STEP && state == STATE_PLAY) {
            pending -= STEP;
            Step(left && !right, right && !left, thrust, fire);
            fire = held;
        }
    } else {
        pending = 0;
        for (Blast& b : blasts)
            if (b.age < BLAST_STEPS) ++b.age;
    }
    if (Zelvo.ViewLock()) {
        DrawScene();
        Zelvo.ViewUnlock();
    }
    DrawTexts();
    Zelvo.ViewUpdate();
}
