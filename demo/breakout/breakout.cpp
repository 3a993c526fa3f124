// Breakout: knock out the wall of bricks with a ball, keeping it in play with the paddle.
//
//   Mouse or Left/Right   move the paddle
//   Click or Space        start a game, launch the ball
//   Enter                 start a game
//   P (or Esc in play)    pause; Esc while paused gives up the game, Esc on the title quits
//   A pad (any of four): its left stick or pad's left/right move the paddle, A starts and
//   launches, Start pauses, Back is Esc; it rumbles when a ball is lost
//
// Run it from its folder: it loads breakout.png (the sprite sheet), streams music.ogg and loads
// the WAV effects by those names, and keeps the high score in breakout.hi (a big-endian number
// after the mark "ZBHI") in the user's own folder for it (SavePath("Breakout"): on Linux
// ~/.local/share/Breakout/, on Windows %APPDATA%\Breakout\), or in the current folder when
// that folder cannot be made.
// The pictures and sounds are made by make_breakout_assets.
//
// The game moves in fixed steps of 1/120 s, as many as the frames' time (FrameSeconds) adds
// up to, so it runs at the same speed at any frame rate and the same input at the same times
// gives the same game.
#include <zelvo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int VIEW_WIDTH = 640;
constexpr int VIEW_HEIGHT = 480;
constexpr double STEP = 1.0 / 120.0;

constexpr int COLUMNS = 16, ROWS = 6;
constexpr int BRICK_WIDTH = 32, BRICK_HEIGHT = 12;
constexpr int BRICK_LEFT = 32, BRICK_TOP = 64, BRICK_PITCH_X = 36, BRICK_PITCH_Y = 16;

constexpr int PADDLE_WIDTH = 64, PADDLE_HEIGHT = 12, PADDLE_Y = 440;
constexpr double PADDLE_SPEED = 480.0;        // pixels a second, with the arrow keys
constexpr int BALL_SIZE = 12;
constexpr double BALL_SPEED = 320.0, BALL_SPEED_MAX = 520.0;
constexpr int LIVES = 3;
constexpr int SPARK_COUNT = 48;

constexpr int TITLE_SIZE = 44;               // pixels: the big text; the rest is the default font
const char* const HIGH_SCORE_FILE = "breakout.hi";
const char HIGH_SCORE_MARK[4] = {'Z', 'B', 'H', 'I'};

enum State { STATE_TITLE, STATE_PLAY, STATE_PAUSED, STATE_OVER };

struct Spark {
    double x = 0, y = 0, dx = 0, dy = 0;
    int life = 0;                             // steps left; 0 when unused
};

// Pictures, all cut from one sheet.
Image sheet, brickImages[ROWS], paddleLeft, paddleRight, ballImage, shadowImage, glowImage, sparkImage, lifeImage, tile;
SoundX bounceSound, brickSound, loseSound, overSound;
Music music; // streamed from music.ogg

State state = STATE_TITLE;
bool bricks[ROWS][COLUMNS];
int bricksLeft = 0;
double paddleX = 0;                           // left edge
double ballX = 0, ballY = 0, ballDX = 0, ballDY = 0, ballSpeed = BALL_SPEED;
bool served = false;                          // false while the ball waits on the paddle
int score = 0, highScore = 0, lives = 0, level = 0;
bool newHighScore = false;
bool musicOn = false;
Spark sparks[SPARK_COUNT];
uint32_t seed = 1;
double pending = 0;                           // frame time not yet stepped
double scroll = 0;                            // the background's drift
int lastMouseX = -1;

uint32_t NextRandom()
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Every pad rumbles (a game of one player: whichever pad it holds).
void RumblePads(int32_t low, int32_t high, int32_t milliseconds)
{
    for (int32_t pad = 0; pad < PAD_COUNT_MAX; ++pad) Zelvo.PadRumble(pad, low, high, milliseconds);
}

double Clamp(double v, double low, double high)
{
    return v < low ? low : (v > high ? high : v);
}

void CutSprite(Image* image, int x, int y, int width, int height, int32_t purpose, bool flip = false)
{
    if (!image->Cut(&sheet, x, y, width, height)) return; // no sheet: nothing to draw, the game goes on
    if (flip) image->Flip(true, false);
    image->SetPurpose(purpose);
}

std::string highScorePath = HIGH_SCORE_FILE;

void LoadHighScore()
{
    if (const char* folder = Zelvo.SavePath("Breakout")) highScorePath = std::string(folder) + HIGH_SCORE_FILE;
    const char* path = highScorePath.c_str();
    File file;
    if (file.Exists(path) != FILE_EXISTS || file.Open(path, FILE_READ | RANDOM) != FILE_OK) return;
    char mark[4];
    uint32_t raw = 0;
    if (file.ReadBytes(4, mark) == FILE_OK && file.Read32(&raw) == FILE_OK && memcmp(mark, HIGH_SCORE_MARK, 4) == 0) {
        ByteOrder order;
        order.SetOrder(1);
        const uint32_t value = order.ReadUL(raw);
        highScore = value > 9999999 ? 0 : static_cast<int>(value);
    }
    file.Close();
}

void SaveHighScore()
{
    File file;
    if (file.Open(highScorePath.c_str(), FILE_WRITE | FILE_AUTOCREATE | RANDOM) != FILE_OK) {
        fprintf(stderr, "breakout: the high score could not be saved in %s\n", highScorePath.c_str());
        return;
    }
    ByteOrder order;
    order.SetOrder(1);
    // A write can fail at once or, buffered, only when Close puts it on the disk; either way
    // the old high score stays in the file.
    const bool written = file.WriteBytes(4, HIGH_SCORE_MARK) == FILE_OK &&
                         file.Write32(order.WriteUL(static_cast<uint32_t>(highScore))) == FILE_OK;
    if (file.Close() != FILE_OK || !written)
        fprintf(stderr, "breakout: the high score could not be saved in %s\n", highScorePath.c_str());
}

float PanOf(double x)
{
    return static_cast<float>(Clamp((x - VIEW_WIDTH / 2.0) / (VIEW_WIDTH / 2.0), -1.0, 1.0) * 0.3);
}

void StartMusic()
{
    if (musicOn) return;
    Zelvo.MusicVolume(&music, 0.9f, 0.0f);
    Zelvo.MusicPlay(&music, 1);
    musicOn = true;
}

void StopMusic()
{
    Zelvo.MusicStop(&music);
    musicOn = false;
}

void FillWall()
{
    for (auto& row : bricks)
        for (bool& brick : row) brick = true;
    bricksLeft = ROWS * COLUMNS;
}

void ServeBall()
{
    served = false;
    ballSpeed = Clamp(BALL_SPEED + 25.0 * level, BALL_SPEED, BALL_SPEED_MAX);
}

void StartGame()
{
    score = 0;
    lives = LIVES;
    level = 0;
    newHighScore = false;
    seed = 1;
    for (Spark& spark : sparks) spark.life = 0;
    FillWall();
    paddleX = (VIEW_WIDTH - PADDLE_WIDTH) / 2.0;
    ServeBall();
    state = STATE_PLAY;
    StartMusic();
}

void EndGame()
{
    state = STATE_OVER;
    for (Spark& spark : sparks) spark.life = 0;
    StopMusic();
    Zelvo.SoundPlay(&overSound, 0);
    if (score > highScore) {
        highScore = score;
        newHighScore = true;
        SaveHighScore();
    }
}

void Burst(double x, double y)
{
    for (int made = 0, i = 0; i < SPARK_COUNT && made < 8; ++i) {
        if (sparks[i].life > 0) continue;
        const double angle = (NextRandom() % 628) / 100.0, speed = 60.0 + NextRandom() % 120;
        sparks[i] = {x, y, std::cos(angle) * speed, std::sin(angle) * speed, 30 + static_cast<int>(NextRandom() % 30)};
        ++made;
    }
}

bool Overlaps(double x, double y, double left, double top, double width, double height)
{
    return x < left + width && x + BALL_SIZE > left && y < top + height && y + BALL_SIZE > top;
}

// Knocks out the first brick the ball overlaps; true when there was one.
bool HitBrick()
{
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            if (!bricks[row][column]) continue;
            const double left = BRICK_LEFT + column * BRICK_PITCH_X, top = BRICK_TOP + row * BRICK_PITCH_Y;
            if (!Overlaps(ballX, ballY, left, top, BRICK_WIDTH, BRICK_HEIGHT)) continue;
            bricks[row][column] = false;
            --bricksLeft;
            score += 10 * (ROWS - row);
            ballSpeed = Clamp(ballSpeed + 2.0, BALL_SPEED, BALL_SPEED_MAX);
            Burst(left + BRICK_WIDTH / 2.0, top + BRICK_HEIGHT / 2.0);
            Zelvo.SoundPlay(&brickSound, 0, 1.0f, PanOf(left + BRICK_WIDTH / 2.0));
            return true;
        }
    }
    return false;
}

void Bounce(double x)
{
    Zelvo.SoundPlay(&bounceSound, 0, 1.0f, PanOf(x));
}

// The ball leaves the paddle at an angle set by where it struck: up to 60 degrees from upright.
void AimFromPaddle()
{
    const double offset = (ballX + BALL_SIZE / 2.0 - (paddleX + PADDLE_WIDTH / 2.0)) / (PADDLE_WIDTH / 2.0 + BALL_SIZE / 2.0);
    const double angle = Clamp(offset, -1.0, 1.0) * 1.05;
    ballDX = std::sin(angle);
    ballDY = -std::cos(angle);
}

void StepBall()
{
    if (!served) {
        ballX = paddleX + (PADDLE_WIDTH - BALL_SIZE) / 2.0;
        ballY = PADDLE_Y - BALL_SIZE;
        return;
    }
    // Across, then down: each axis bounces on its own, so a corner hit turns the ball once.
    ballX += ballDX * ballSpeed * STEP;
    if (ballX < 0 || ballX > VIEW_WIDTH - BALL_SIZE) {
        ballX = Clamp(ballX, 0, VIEW_WIDTH - BALL_SIZE);
        ballDX = -ballDX;
        Bounce(ballX);
    } else if (HitBrick()) {
        ballX -= ballDX * ballSpeed * STEP;
        ballDX = -ballDX;
    }
    ballY += ballDY * ballSpeed * STEP;
    if (ballY < 32) {
        ballY = 32;
        ballDY = -ballDY;
        Bounce(ballX);
    } else if (HitBrick()) {
        ballY -= ballDY * ballSpeed * STEP;
        ballDY = -ballDY;
    } else if (ballDY > 0 && Overlaps(ballX, ballY, paddleX, PADDLE_Y, PADDLE_WIDTH, PADDLE_HEIGHT) &&
               ballY + BALL_SIZE - ballDY * ballSpeed * STEP <= PADDLE_Y + 1) {
        ballY = PADDLE_Y - BALL_SIZE;
        AimFromPaddle();
        Bounce(ballX);
    } else if (ballY > VIEW_HEIGHT) {
        Zelvo.SoundPlay(&loseSound, 0, 1.0f, PanOf(ballX));
        RumblePads(40000, 20000, 250);
        if (--lives <= 0) {
            EndGame();
            return;
        }
        ServeBall();
    }
    if (bricksLeft == 0) {
        ++level;
        FillWall();
        ServeBall();
    }
}

void Step(double keysDX)
{
    paddleX = Clamp(paddleX + keysDX * PADDLE_SPEED * STEP, 0, VIEW_WIDTH - PADDLE_WIDTH);
    StepBall();
    for (Spark& spark : sparks) {
        if (spark.life <= 0) continue;
        spark.x += spark.dx * STEP;
        spark.y += spark.dy * STEP;
        spark.dy += 240.0 * STEP;
        --spark.life;
    }
    scroll += 10.0 * STEP;
}

void Launch()
{
    if (served) return;
    served = true;
    ballDX = 0.35;
    ballDY = -std::sqrt(1.0 - ballDX * ballDX);
    Bounce(ballX);
}

// Input once a frame: every press since the last frame counts, however short it was.
// Presses of a pad's button on any of the pads.
int PadHits(int32_t button)
{
    int hits = 0;
    for (int32_t pad = 0; pad < PAD_COUNT_MAX; ++pad) hits += Zelvo.PadHit(pad, button);
    return hits;
}

// The pads' push on the paddle, -1 (left) to 1: the pad's left/right, or the left stick past
// XInput's dead zone.
double PadsDX()
{
    double dx = 0;
    for (int32_t pad = 0; pad < PAD_COUNT_MAX; ++pad) {
        if (!Zelvo.PadConnected(pad)) continue;
        dx += Zelvo.PadDown(pad, PAD_RIGHT) - Zelvo.PadDown(pad, PAD_LEFT);
        const int32_t x = Zelvo.PadAxis(pad, PAD_LX);
        const int32_t dead = XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE;
        if (x > dead) dx += (x - dead) / (32767.0 - dead);
        if (x < -dead) dx += (x + dead) / (32768.0 - dead);
    }
    return Clamp(dx, -1, 1);
}

void TakeInput()
{
    const int padA = PadHits(PAD_A);
    const int enter = Zelvo.KeyHit(VK_RETURN), space = Zelvo.KeyHit(VK_SPACE) + padA, pause = Zelvo.KeyHit('P') + PadHits(PAD_START);
    const int escape = Zelvo.KeyHit(VK_ESCAPE) + PadHits(PAD_BACK), click = Zelvo.MouseHit(MOUSE_LEFT);
    const int mouseX = Zelvo.GetMouseX();
    const bool mouseMoved = mouseX != lastMouseX;
    lastMouseX = mouseX;
    switch (state) {
    case STATE_TITLE:
    case STATE_OVER:
        if (escape && state == STATE_TITLE) Zelvo.Quit();
        else if (escape) state = STATE_TITLE;
        else if (enter || space || click) StartGame();
        break;
    case STATE_PLAY:
        if (pause || escape) {
            state = STATE_PAUSED;
            StopMusic();
            break;
        }
        if (mouseMoved) paddleX = Clamp(mouseX - PADDLE_WIDTH / 2.0, 0, VIEW_WIDTH - PADDLE_WIDTH);
        if (space || click) Launch();
        break;
    case STATE_PAUSED:
        if (escape) EndGame();
        else if (pause || space || click || enter) {
            state = STATE_PLAY;
            StartMusic();
        }
        break;
    }
}

void DrawCentred(int y, const char* text)
{
    Zelvo.DrawText((VIEW_WIDTH - Zelvo.TextWidth(text)) / 2, y, text);
}

void DrawScene()
{
    Zelvo.DrawTiled(0, -static_cast<int>(scroll), &tile);
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column)
            if (bricks[row][column])
                Zelvo.DrawMasked(BRICK_LEFT + column * BRICK_PITCH_X, BRICK_TOP + row * BRICK_PITCH_Y, &brickImages[row]);
    const int px = static_cast<int>(paddleX), bx = static_cast<int>(ballX), by = static_cast<int>(ballY);
    if (state != STATE_TITLE) {
        Zelvo.DrawAlpha(px + 5, PADDLE_Y + 5, &shadowImage);
        Zelvo.DrawAlpha(px + PADDLE_WIDTH - 21, PADDLE_Y + 5, &shadowImage);
        Zelvo.DrawMasked(px, PADDLE_Y, &paddleLeft);
        Zelvo.DrawMasked(px + PADDLE_WIDTH / 2, PADDLE_Y, &paddleRight);
        if (state != STATE_OVER) {
            Zelvo.DrawAlpha(bx + 3, by + 4, &shadowImage);
            Zelvo.DrawAdditive(bx - 10, by - 10, &glowImage);
            Zelvo.DrawAlpha(bx, by, &ballImage);
        }
    }
    for (const Spark& spark : sparks)
        if (spark.life > 0) Zelvo.DrawAdditive(static_cast<int>(spark.x) - 4, static_cast<int>(spark.y) - 4, &sparkImage);
    for (int i = 0; i < lives && state != STATE_TITLE; ++i) Zelvo.DrawMasked(VIEW_WIDTH / 2 - 24 + i * 18, 10, &lifeImage);
    if (state == STATE_PAUSED || state == STATE_OVER) Zelvo.FillRect(160, 200, VIEW_WIDTH - 161, 311, 0, 0, 0);
}

void DrawTexts()
{
    char line[64];
    Zelvo.SetTextRGB(255, 255, 255);
    snprintf(line, sizeof line, "SCORE %d", score);
    Zelvo.DrawText(12, 8, line);
    snprintf(line, sizeof line, "HIGH %d", highScore);
    Zelvo.DrawText(VIEW_WIDTH - 12 - Zelvo.TextWidth(line), 8, line);

    const char* big = state == STATE_TITLE ? "BREAKOUT" : state == STATE_PAUSED ? "PAUSED" : state == STATE_OVER ? "GAME OVER" : nullptr;
    if (!big) {
        if (!served) DrawCentred(300, "Click or press Space to launch");
        return;
    }
    Zelvo.SetTextSize(TITLE_SIZE);
    Zelvo.SetTextRGB(255, 210, 80);
    DrawCentred(state == STATE_TITLE ? 200 : 212, big);
    Zelvo.SetTextSize(0);
    Zelvo.SetTextRGB(255, 255, 255);
    if (state == STATE_TITLE) {
        DrawCentred(290, "Click or press Enter to play");
        DrawCentred(320, "Mouse or arrow keys move the paddle, P pauses, Esc quits");
    } else if (state == STATE_PAUSED) {
        DrawCentred(270, "P or click to go on, Esc to give up");
    } else {
        snprintf(line, sizeof line, newHighScore ? "New high score: %d" : "Score: %d", score);
        DrawCentred(264, line);
        DrawCentred(288, "Click or press Enter to play again");
    }
}

} // namespace

void initialize()
{
    Zelvo.Initialize(false, VIEW_WIDTH, VIEW_HEIGHT);
    Zelvo.SetTitle("Zelvo Breakout");
    Zelvo.SetFrameRate(60);

    PngCodec().Load("breakout.png", &sheet);
    for (int i = 0; i < ROWS; ++i) CutSprite(&brickImages[i], (i % 4) * 32, (i / 4) * 12, BRICK_WIDTH, BRICK_HEIGHT, DRAW_MASKED);
    CutSprite(&paddleLeft, 64, 12, 32, 12, DRAW_MASKED);
    CutSprite(&paddleRight, 64, 12, 32, 12, DRAW_MASKED, true);
    CutSprite(&ballImage, 96, 12, 12, 12, DRAW_ALPHA);
    CutSprite(&lifeImage, 108, 12, 12, 12, DRAW_MASKED);
    CutSprite(&tile, 0, 24, 32, 32, DRAW_SOLID);
    CutSprite(&glowImage, 32, 24, 32, 32, DRAW_ADDITIVE);
    CutSprite(&shadowImage, 64, 24, 16, 16, DRAW_ALPHA);
    CutSprite(&sparkImage, 80, 24, 8, 8, DRAW_ADDITIVE);

    music.Open("music.ogg"); // without it the game goes on silent
    bounceSound.LoadWav("bounce.wav");
    brickSound.LoadWav("brick.wav");
    loseSound.LoadWav("lose.wav");
    overSound.LoadWav("over.wav");

    LoadHighScore();
    FillWall();
    StartMusic();
}

void playFrame()
{
    TakeInput();
    if (state == STATE_PLAY) {
        const double keysDX =
            Clamp((Zelvo.keyDown[VK_RIGHT] ? 1.0 : 0.0) - (Zelvo.keyDown[VK_LEFT] ? 1.0 : 0.0) + PadsDX(), -1, 1);
        pending = Clamp(pending + Zelvo.FrameSeconds(), 0, 0.25);
        while (pending >= STEP && state == STATE_PLAY) {
            pending -= STEP;
            Step(keysDX);
        }
    } else {
        pending = 0;
    }
    // The title music comes back once the game-over tune has ended.
    if (state == STATE_OVER && !musicOn && !Zelvo.SoundPlaying(&overSound)) StartMusic();

    if (Zelvo.ViewLock()) {
        DrawScene();
        Zelvo.ViewUnlock();
    }
    DrawTexts();
    Zelvo.ViewUpdate();
}
