// Ways to clear an 800 x 500 16-bit view and copy it to the screen, the two steps that are most
// of a windowed frame. Each iteration is one frame: clear the view, draw 100 blocks of 32 rows
// of 64 bytes at places that move from frame to frame (as the circles' sprites do, so the view
// is not all zeros when the next clear comes), and copy the view to a second buffer.
//
// - Memset_memcpy: memset and memcpy, what ClearView and the windowed present do.
// - Memset_streaming_copy: the copy with streaming stores, so the screen is not pulled into
//   the cache first (the stores go to memory).
// - Backward_clear_memcpy: the clear from the last row up, so that it starts on the rows the
//   previous copy left in the cache.
// - Zero_only_dirty_lines_memcpy: the clear reads each 64 bytes and writes only those that
//   are not zero yet, so clean lines stay clean.
// - Clzero_memcpy: the clear with CLZERO, the processor's own line-zeroing (AMD only).
// - Two_threads: the clear and the copy each shared by this thread and a spinning helper, in
//   chunks of 16 KiB taken from a common counter.
// - Huge_pages_memset_memcpy: memset and memcpy, the view and the screen together in one 2 MiB
//   page (Linux's transparent huge pages, asked for with madvise), so that the frame needs one
//   page-table entry instead of about 400.
//
// The summary compares the best of interleaved repetitions with Memset_memcpy.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#endif

#include "best_time.h"

namespace {

constexpr size_t VIEW_BYTES = 800 * 500 * 2;
constexpr size_t ROW_BYTES = 800 * 2;
constexpr int BLOCKS = 100;

struct Buffers {
    uint8_t* view;
    uint8_t* screen;
    Buffers(uint8_t* v, uint8_t* s) : view(v), screen(s) {}
    Buffers()
        : view(static_cast<uint8_t*>(aligned_alloc(64, VIEW_BYTES))),
          screen(static_cast<uint8_t*>(aligned_alloc(64, VIEW_BYTES)))
    {
        memset(view, 0, VIEW_BYTES);
        memset(screen, 0, VIEW_BYTES);
    }
};

Buffers& TheBuffers()
{
    static Buffers buffers;
    return buffers;
}

#if defined(__linux__)
// How much of the mapping that holds the address the kernel backs with huge pages, in KiB.
long HugeKiB(const void* address)
{
    FILE* maps = fopen("/proc/self/smaps", "r");
    if (!maps) return 0;
    char line[512];
    bool inside = false;
    long kib = 0;
    while (fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        if (sscanf(line, "%lx-%lx ", &from, &to) == 2) { // a mapping's first line
            const auto at = reinterpret_cast<unsigned long>(address);
            inside = at >= from && at < to;
        } else if (inside && sscanf(line, "AnonHugePages: %ld kB", &kib) == 1) {
            break;
        }
    }
    fclose(maps);
    return inside ? kib : 0;
}
#endif

// The view and the screen in one 2 MiB region that the kernel is asked to back with a huge
// page; null where that is not offered or not granted.
Buffers* HugePageBuffers()
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t HUGE_PAGE = 2u << 20;
    static Buffers* buffers = [] () -> Buffers* {
        void* region = aligned_alloc(HUGE_PAGE, HUGE_PAGE);
        if (!region || madvise(region, HUGE_PAGE, MADV_HUGEPAGE) != 0) return nullptr;
        memset(region, 0, HUGE_PAGE);
        if (HugeKiB(region) < 2048) return nullptr;
        return new Buffers(static_cast<uint8_t*>(region), static_cast<uint8_t*>(region) + VIEW_BYTES);
    }();
    return buffers;
#else
    return nullptr;
#endif
}

// The blocks drawn between the clear and the copy: fixed places that drift one row and one
// pixel a frame.
void DrawBlocks(uint8_t* view, int frame)
{
    for (int i = 0; i < BLOCKS; ++i) {
        const size_t row = (static_cast<size_t>(i) * 37 + frame) % (500 - 32);
        const size_t column = (static_cast<size_t>(i) * 131 + frame) % (800 - 32);
        uint8_t* at = view + row * ROW_BYTES + column * 2;
        for (int r = 0; r < 32; ++r) memset(at + r * ROW_BYTES, 0x5a, 64);
    }
}

void BackwardClear(uint8_t* view)
{
    for (size_t end = VIEW_BYTES; end > 0; end -= ROW_BYTES) memset(view + end - ROW_BYTES, 0, ROW_BYTES);
}

void ZeroDirtyLines(uint8_t* view)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (size_t i = 0; i < VIEW_BYTES; i += 64) {
        const __m128i* line = reinterpret_cast<const __m128i*>(view + i);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_load_si128(line), _mm_load_si128(line + 1)),
                                         _mm_or_si128(_mm_load_si128(line + 2), _mm_load_si128(line + 3)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) != 0xffff)
            for (int k = 0; k < 4; ++k) _mm_store_si128(reinterpret_cast<__m128i*>(view + i) + k, zero);
    }
#else
    memset(view, 0, VIEW_BYTES);
#endif
}

bool HasClzero()
{
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0x80000008, &a, &b, &c, &d)) return false;
    return (b & 1) != 0;
#else
    return false;
#endif
}

void ClzeroClear(uint8_t* view)
{
#if defined(__x86_64__)
    for (size_t i = 0; i < VIEW_BYTES; i += 64) asm volatile(".byte 0x0f, 0x01, 0xfc" : : "a"(view + i) : "memory");
    asm volatile("sfence" : : : "memory");
#else
    memset(view, 0, VIEW_BYTES);
#endif
}

void StreamingCopy(uint8_t* to, const uint8_t* from)
{
#if defined(__SSE2__)
    for (size_t i = 0; i < VIEW_BYTES; i += 64)
        for (size_t k = 0; k < 64; k += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + k),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(from + i + k)));
    _mm_sfence();
#else
    memcpy(to, from, VIEW_BYTES);
#endif
}

// A helper thread that spins for work, and the work shared in chunks.
class Sharing {
public:
    Sharing() : helper_([this] { Help(); }) {}
    ~Sharing()
    {
        stop_ = true;
        helper_.join();
    }
    // Clears (from null) or copies VIEW_BYTES, this thread taking chunks beside the helper.
    void Run(uint8_t* to, const uint8_t* from)
    {
        to_ = to;
        from_ = from;
        next_.store(0, std::memory_order_relaxed);
        finished_.store(0, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        TakeChunks();
        while (finished_.load(std::memory_order_acquire) < CHUNKS) {
        }
    }

private:
    static constexpr size_t CHUNK = 16384;
    static constexpr int CHUNKS = static_cast<int>((VIEW_BYTES + CHUNK - 1) / CHUNK);

    void TakeChunks()
    {
        for (;;) {
            const int chunk = next_.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= CHUNKS) return;
            const size_t at = static_cast<size_t>(chunk) * CHUNK;
            const size_t bytes = std::min(CHUNK, VIEW_BYTES - at);
            if (from_) memcpy(to_ + at, from_ + at, bytes);
            else memset(to_ + at, 0, bytes);
            finished_.fetch_add(1, std::memory_order_release);
        }
    }
    void Help()
    {
        int seen = 0;
        while (!stop_) {
            const int now = generation_.load(std::memory_order_acquire);
            if (now == seen) continue;
            seen = now;
            TakeChunks();
        }
    }

    uint8_t* to_ = nullptr;
    const uint8_t* from_ = nullptr;
    std::atomic<int> generation_{0}, next_{0}, finished_{0};
    std::atomic<bool> stop_{false};
    std::thread helper_;
};

enum Way { MEMSET_MEMCPY, STREAMING_COPY, BACKWARD_CLEAR, DIRTY_LINES, CLZERO, TWO_THREADS, HUGE_PAGES };

void Frames(benchmark::State& state, Way way)
{
    Buffers& b = way == HUGE_PAGES ? *HugePageBuffers() : TheBuffers();
    Sharing* sharing = way == TWO_THREADS ? new Sharing : nullptr;
    int frame = 0;
    for (auto _ : state) {
        switch (way) {
        case BACKWARD_CLEAR: BackwardClear(b.view); break;
        case DIRTY_LINES: ZeroDirtyLines(b.view); break;
        case CLZERO: ClzeroClear(b.view); break;
        case TWO_THREADS: sharing->Run(b.view, nullptr); break;
        default: memset(b.view, 0, VIEW_BYTES); break;
        }
        DrawBlocks(b.view, frame++);
        switch (way) {
        case STREAMING_COPY: StreamingCopy(b.screen, b.view); break;
        case TWO_THREADS: sharing->Run(b.screen, b.view); break;
        default: memcpy(b.screen, b.view, VIEW_BYTES); break;
        }
        benchmark::ClobberMemory();
    }
    delete sharing;
}

} // namespace

int main(int argc, char** argv)
{
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"Memset_memcpy", MEMSET_MEMCPY},
                {"Memset_streaming_copy", STREAMING_COPY},
                {"Backward_clear_memcpy", BACKWARD_CLEAR},
                {"Zero_only_dirty_lines_memcpy", DIRTY_LINES},
                {"Clzero_memcpy", CLZERO},
                {"Two_threads", TWO_THREADS},
                {"Huge_pages_memset_memcpy", HUGE_PAGES}};
    const bool clzero = HasClzero();
    for (const auto& w : ways) {
        if (w.way == CLZERO && !clzero) continue;
        if (w.way == TWO_THREADS && std::thread::hardware_concurrency() < 2) continue;
        if (w.way == HUGE_PAGES && !HugePageBuffers()) continue;
        Best(benchmark::RegisterBenchmark(w.name, Frames, w.way));
    }

    InitializeRepeated(argc, argv);
    BestTimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    const double base = recorder.seconds.count("Memset_memcpy") ? recorder.seconds["Memset_memcpy"] : 0;
    printf("\nClear + 100 blocks + copy of an 800 x 500 view, best of the runs:\n");
    for (const auto& w : ways) {
        auto it = recorder.seconds.find(w.name);
        if (it == recorder.seconds.end() || it->second <= 0) continue;
        printf("  %-30s %7.1f us  %5.2f x memset + memcpy's time\n", w.name, it->second * 1e6,
               base > 0 ? it->second / base : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
