// ogg_track.h: an Ogg Vorbis track of the given seconds (44.1 kHz stereo, quality 4) for the
// sound benchmarks, encoded with libvorbisenc into /tmp once per run and removed at exit.
#ifndef ZELVO_BENCH_OGG_TRACK_H
#define ZELVO_BENCH_OGG_TRACK_H

#include <vorbis/vorbisenc.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace bench {

// Encodes the track on the first request for a length and returns the stored path afterwards. The
// reference stays valid when other lengths are added, because std::map does not move its entries.
inline const std::string& OggTrack(int seconds)
{
    static std::map<int, std::string> made;
    auto found = made.find(seconds);
    if (found != made.end()) return found->second;
    // The process id keeps benchmarks running at the same time from writing to one another's file.
    const std::string path = "/tmp/zelvo-bench-" + std::to_string(getpid()) + "-" + std::to_string(seconds) + ".ogg";
    FILE* file = fopen(path.c_str(), "wb");
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 2, 44100, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 12345);
    ogg_packet a, b, c;
    vorbis_analysis_headerout(&dsp, &comment, &a, &b, &c);
    // A Vorbis stream must open with these three headers in this order; the flush below ends their
    // page so that audio starts on a fresh one.
    ogg_stream_packetin(&stream, &a);
    ogg_stream_packetin(&stream, &b);
    ogg_stream_packetin(&stream, &c);
    ogg_page page;
    const auto put = [&] {
        fwrite(page.header, 1, static_cast<size_t>(page.header_len), file);
        fwrite(page.body, 1, static_cast<size_t>(page.body_len), file);
    };
    while (ogg_stream_flush(&stream, &page)) put();
    // Moves every block the encoder has ready into packets and writes out the pages that are full.
    // Samples short of a block, and packets short of a page, wait for a later call.
    const auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) put();
            }
        }
    };
    const long frames = 44100L * seconds;
    unsigned noise = 1;
    for (long at = 0; at < frames; at += 1024) {
        // The last chunk may be shorter: 60 seconds is 2646000 frames, or 2583 chunks of 1024 and
        // one of 1008.
        const int n = static_cast<int>(frames - at < 1024 ? frames - at : 1024);
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(at + i) / 44100.0;
            noise = noise * 1103515245u + 12345u;
            const double bass = 0.3 * std::sin(2 * M_PI * (55.0 + 20.0 * std::sin(t * 0.5)) * t);
            const double chord = 0.1 * (std::sin(2 * M_PI * 440 * t) + std::sin(2 * M_PI * 554.4 * t) + std::sin(2 * M_PI * 659.3 * t));
            // The upper 16 bits run from 0 to 65535, which maps to -1 up to just under 1, so the
            // hiss stays within 0.02. The fixed seed repeats it in each run.
            const double hiss = 0.02 * ((noise >> 16) / 32768.0 - 1.0);
            buffer[0][i] = static_cast<float>(bass + chord + hiss);
            // The opposite chord sign makes the channels differ. The peak is at most 0.3 + 0.3 +
            // 0.02 = 0.62, below full scale.
            buffer[1][i] = static_cast<float>(bass - chord + hiss);
        }
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    // Writing zero samples marks the end of the stream, which lets the next drain release the
    // final blocks.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page)) put();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    fclose(file);
    static bool cleaning = false;
    if (!cleaning) {
        cleaning = true;
        // Registered once, after the map is constructed, so it runs before the map is destroyed
        // and also covers tracks added later.
        atexit([] {
            for (const auto& entry : made) remove(entry.second.c_str());
        });
    }
    return made[seconds] = path;
}

} // namespace bench

#endif
