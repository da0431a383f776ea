// Packing and unpacking the event data of a large song, as every native save and load does.
#include "formats/CCodec.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Event-like data: 24-byte records with small deltas and recurring messages.
std::vector<BYTE> EventData(std::size_t records) {
    // The fixed seed yields the same bytes on every call, so both benchmarks and repeated runs
    // work on identical input.
    std::mt19937 random(1);
    std::vector<BYTE> data;
    data.reserve(records * 24);
    for (std::size_t i = 0; i < records; ++i) {
        // Seven bytes are given and the other 17 are zero: byte 0 is 0 to 7, byte 4 is 0x90 to
        // 0x93, byte 5 is 48 to 71 and byte 6 is 64 to 95.
        BYTE record[24] = {
            BYTE(random() % 8),      0, 0, 0, BYTE(0x90 | (random() % 4)), BYTE(48 + random() % 24),
            BYTE(64 + random() % 32)};
        data.insert(data.end(), record, record + sizeof record);
    }
    return data;
}

void Pack(benchmark::State& state) {
    std::vector<BYTE> input = EventData(std::size_t(state.range(1)));
    auto codec = MakeCodec(int(state.range(0)));
    // Sized once from the codec's own bound for this input, outside the loop, so that allocation
    // is not timed.
    std::vector<BYTE> out(codec->GetMaxResultSize(DWORD(input.size())));
    for (auto _ : state) {
        codec->Compress(out.data(), input.data(), DWORD(input.size()), DWORD(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    // Counts input bytes, not packed ones: 100,000 records give 2,400,000 bytes an iteration, so
    // the codecs' rates compare directly.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
}

void Unpack(benchmark::State& state) {
    std::vector<BYTE> input = EventData(std::size_t(state.range(1)));
    auto codec = MakeCodec(int(state.range(0)));
    std::vector<BYTE> packed(codec->GetMaxResultSize(DWORD(input.size())));
    codec->Compress(packed.data(), input.data(), DWORD(input.size()), DWORD(packed.size()));
    // Cuts off the unused tail, since the vector's size is what Decompress is told to read.
    packed.resize(codec->GetResultSize());
    std::vector<BYTE> out(input.size());
    for (auto _ : state) {
        codec->Decompress(out.data(), packed.data(), DWORD(packed.size()), DWORD(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    // The unpacked size again, on the same basis as Pack.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
}

// Kind 0 gzip member, kind 1 LZSS; 100,000 events is a long song.
BENCHMARK(Pack)->Args({COMPRESSION_GZIP, 100000})->Args({COMPRESSION_LZSS, 100000});
BENCHMARK(Unpack)->Args({COMPRESSION_GZIP, 100000})->Args({COMPRESSION_LZSS, 100000});

} // namespace

BENCHMARK_MAIN();
