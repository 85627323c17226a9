// The MessagePack reader over the full demo's UIDL, from a file and from memory,
// against msgpack-c unpacking the same bytes; and the UIDL index (setUidlFile) of the
// demo and of packages 10 and 100 times its size, per screen.
//
// The larger packages come from bench/make_packages.py; bench.sh makes them and names
// their folder in SIMBRA_BENCH_PACKAGES.

#include "BenchSupport.h"
#include "DA_MsgPackReader.h"
#include "FS_ExternalBufferDevice.h"
#include "FS_FileReadBuffer.h"
#include "RH_UidlReader.h"
#include "ScreenKeys.h"

#include <benchmark/benchmark.h>
#include <msgpack.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Hmi::Core::Data::MsgPackReader;
using Hmi::Core::Data::MsgPackValueTypes;
using Hmi::Core::Filesystem::ExternalBufferDevice;
using Hmi::Core::Filesystem::FileReadBuffer;
using Hmi::Service::ResourceHandling::UidlReader;

// The UIDL's name in the package folders and its path on the scratch volume.
const char* const UidlName = "DemoFull.uidl";
const char* const UidlVolumePath = "\\resources\\DemoFull.uidl";

std::string demoUidl()
{
    // An empty result means the file is missing or empty, and the benchmarks cannot run without
    // it.
    const std::string bytes = Bench::demoFile(UidlName);
    if (bytes.empty()) {
        std::fprintf(stderr, "reader_bench: %s missing; build the demo packages first\n", UidlName);
        std::exit(1);
    }
    return bytes;
}

// What a walk saw, so that nothing it reads can be optimised away.
struct Tally
{
    // Values seen, whatever their type, counting map keys and values separately.
    uint64_t items = 0;
    // A running sum of scalars; it is unsigned, so it wraps on overflow.
    uint64_t sum = 0;
};

// Every scalar through its typed getter, every map and array through its header.
bool walkValue(MsgPackReader& reader, Tally& tally)
{
    MsgPackValueTypes type = Hmi::Core::Data::MSG_PACK_UNKNOWN;
    // Peeking leaves the value in place for the typed read below.
    if (!reader.streamPeekValueType(type)) {
        return false;
    }
    ++tally.items;
    size_t count = 0;
    switch (type) {
    case Hmi::Core::Data::MSG_PACK_MAP:
        if (!reader.streamMapValue(count)) {
            return false;
        }
        // A map header gives its entry count; each entry is a key and a value, so a map of 3 means
        // 6 walked values.
        count *= 2;
        break;
    case Hmi::Core::Data::MSG_PACK_ARRAY:
        if (!reader.streamArrayValue(count)) {
            return false;
        }
        break;
    case Hmi::Core::Data::MSG_PACK_STRING: {
        char text[4096];
        // Strings are read into a 4096-byte buffer; only their first character joins the sum.
        if (!reader.streamStringValue(text, sizeof text)) {
            return false;
        }
        tally.sum += static_cast<unsigned char>(text[0]);
        return true;
    }
    case Hmi::Core::Data::MSG_PACK_INT: {
        int v = 0;
        const bool ok = reader.streamIntValue(v);
        // The value is added even when the read failed; the read's result still decides what is
        // returned.
        tally.sum += static_cast<uint64_t>(v);
        return ok;
    }
    case Hmi::Core::Data::MSG_PACK_UINT: {
        unsigned v = 0;
        const bool ok = reader.streamUintValue(v);
        tally.sum += v;
        return ok;
    }
    case Hmi::Core::Data::MSG_PACK_FLOAT: {
        float v = 0;
        const bool ok = reader.streamFloatValue(v);
        tally.sum += static_cast<uint64_t>(v != 0.0f);
        return ok;
    }
    case Hmi::Core::Data::MSG_PACK_BOOL: {
        bool v = false;
        const bool ok = reader.streamBoolValue(v);
        tally.sum += v ? 1 : 0;
        return ok;
    }
    default: // nil, binary and extension data have no typed getter of their own here
        return reader.streamSkipNextTag();
    }
    // Recursion depth follows the nesting depth of the document.
    for (size_t i = 0; i < count; ++i) {
        if (!walkValue(reader, tally)) {
            return false;
        }
    }
    return true;
}

void walkDocument(benchmark::State& state, MsgPackReader& reader, size_t bytes)
{
    Tally tally;
    for (auto _ : state) {
        // Each iteration rewinds to byte 0 and walks the single top-level value with everything
        // inside it.
        if (!reader.setLexerPosition(0) || !walkValue(reader, tally)) {
            state.SkipWithError("the walk failed");
            break;
        }
        benchmark::DoNotOptimize(tally);
    }
    // The tally accumulates over all iterations, so dividing by them gives items per document.
    state.counters["items"] = static_cast<double>(tally.items) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Each top-level item passed over whole: every container skipped in one step.
void skipDocument(benchmark::State& state, MsgPackReader& reader, size_t bytes)
{
    for (auto _ : state) {
        // One skip from byte 0 passes the top-level value; the position after it is kept live so
        // the skip is not optimised away.
        if (!reader.setLexerPosition(0) || !reader.streamSkipNextTag()) {
            state.SkipWithError("the skip failed");
            break;
        }
        benchmark::DoNotOptimize(reader.getLexerPosition());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The demo's UIDL on a scratch volume, read through the file device.
class UidlOnVolume
{
public:
    explicit UidlOnVolume(const std::string& bytes)
    {
        // The volume member is built before this body, so the file can be written and then opened
        // through FileReadBuffer; either failure ends the process.
        volume.writeFile(UidlVolumePath, bytes);
        if (!file.setFile(UidlVolumePath) || !reader.setDevice(&file)) {
            std::fprintf(stderr, "reader_bench: cannot open the UIDL on the volume\n");
            std::exit(1);
        }
    }
    // Declared before the volume and file, so it is constructed first and destroyed last.
    MsgPackReader reader;

private:
    Bench::ScratchVolume volume;
    FileReadBuffer file;
};

// ---- 5: MessagePack ------------------------------------------------------------------

void BM_MsgPackWalk_File(benchmark::State& state)
{
    const std::string bytes = demoUidl();
    UidlOnVolume on(bytes);
    walkDocument(state, on.reader, bytes.size());
}
BENCHMARK(BM_MsgPackWalk_File);

void BM_MsgPackWalk_Buffer(benchmark::State& state)
{
    // Not const: the device gets a pointer into this string, which is declared first and so
    // outlives device and reader.
    std::string bytes = demoUidl();
    ExternalBufferDevice device(bytes.data(), static_cast<unsigned>(bytes.size()));
    MsgPackReader reader;
    reader.setDevice(&device);
    walkDocument(state, reader, bytes.size());
}
BENCHMARK(BM_MsgPackWalk_Buffer);

void BM_MsgPackSkip_File(benchmark::State& state)
{
    const std::string bytes = demoUidl();
    UidlOnVolume on(bytes);
    skipDocument(state, on.reader, bytes.size());
}
BENCHMARK(BM_MsgPackSkip_File);

void BM_MsgPackSkip_Buffer(benchmark::State& state)
{
    std::string bytes = demoUidl();
    ExternalBufferDevice device(bytes.data(), static_cast<unsigned>(bytes.size()));
    MsgPackReader reader;
    reader.setDevice(&device);
    skipDocument(state, reader, bytes.size());
}
BENCHMARK(BM_MsgPackSkip_Buffer);

void visit(const msgpack_object& o, Tally& tally)
{
    ++tally.items;
    switch (o.type) {
    case MSGPACK_OBJECT_MAP:
        for (uint32_t i = 0; i < o.via.map.size; ++i) {
            // Key and value each count as an item, matching walkValue's doubling of map counts.
            visit(o.via.map.ptr[i].key, tally);
            visit(o.via.map.ptr[i].val, tally);
        }
        break;
    case MSGPACK_OBJECT_ARRAY:
        for (uint32_t i = 0; i < o.via.array.size; ++i) {
            visit(o.via.array.ptr[i], tally);
        }
        break;
    case MSGPACK_OBJECT_STR:
        tally.sum += o.via.str.size != 0 ? static_cast<unsigned char>(o.via.str.ptr[0]) : 0;
        break;
    case MSGPACK_OBJECT_POSITIVE_INTEGER:
        tally.sum += o.via.u64;
        break;
    case MSGPACK_OBJECT_NEGATIVE_INTEGER:
        tally.sum += static_cast<uint64_t>(o.via.i64);
        break;
    case MSGPACK_OBJECT_FLOAT32:
    case MSGPACK_OBJECT_FLOAT64:
        // msgpack-c keeps both float sizes in f64.
        tally.sum += static_cast<uint64_t>(o.via.f64 != 0.0);
        break;
    case MSGPACK_OBJECT_BOOLEAN:
        tally.sum += o.via.boolean ? 1 : 0;
        break;
    default:
        break;
    }
}

// msgpack-c's unpacker over the same bytes in memory, then one visit of its objects.
void BM_MsgPackUnpack_MsgpackC(benchmark::State& state)
{
    const std::string bytes = demoUidl();
    Tally tally;
    for (auto _ : state) {
        // A fresh result each iteration, destroyed on success and on failure alike.
        msgpack_unpacked result;
        msgpack_unpacked_init(&result);
        size_t offset = 0;
        // Unpacks one top-level object from offset 0 of the same in-memory bytes the reader walks.
        if (msgpack_unpack_next(&result, bytes.data(), bytes.size(), &offset) != MSGPACK_UNPACK_SUCCESS) {
            msgpack_unpacked_destroy(&result);
            state.SkipWithError("msgpack-c refused the UIDL");
            break;
        }
        visit(result.data, tally);
        msgpack_unpacked_destroy(&result);
        benchmark::DoNotOptimize(tally);
    }
    state.counters["items"] = static_cast<double>(tally.items) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MsgPackUnpack_MsgpackC);

// ---- 6: the UIDL index ---------------------------------------------------------------

size_t screenCount(const UidlReader& reader)
{
    size_t n = 0;
    for (int type = 0; type < UIDL::SCREEN_TYPE_COUNT; ++type) {
        // Totals the ids over every screen type.
        n += reader.getAllScreenIds2Type(static_cast<UIDL::ScreenType>(type)).size();
    }
    return n;
}

// factor 1: the demo; else the package of that size that bench.sh made.
std::string uidlOfSize(int factor)
{
    if (factor == 1) {
        return demoUidl();
    }
    const char* dir = std::getenv("SIMBRA_BENCH_PACKAGES");
    if (dir == nullptr) {
        return "";
    }
    // Factor 10 reads $SIMBRA_BENCH_PACKAGES/x10/simbra_update_source/Files/DemoFull.uidl; a
    // missing variable or file gives an empty string.
    return Bench::readHostFile(std::string(dir) + "/x" + std::to_string(factor) + "/simbra_update_source/Files/" +
                               UidlName);
}

void BM_UidlIndex(benchmark::State& state)
{
    const std::string bytes = uidlOfSize(static_cast<int>(state.range(0)));
    if (bytes.empty()) {
        state.SkipWithError("no package of this size: run bench.sh, or set SIMBRA_BENCH_PACKAGES");
        return;
    }
    Bench::ScratchVolume volume;
    volume.writeFile(UidlVolumePath, bytes);
    auto reader = std::make_unique<UidlReader>();
    for (auto _ : state) {
        // Each iteration indexes the whole file again on the same reader; a refusal ends the run
        // with an error.
        if (!reader->setUidlFile(UidlVolumePath)) {
            state.SkipWithError("setUidlFile refused the UIDL");
            return;
        }
    }
    // Screens are counted once after timing, from the last index built.
    const auto screens = static_cast<double>(screenCount(*reader));
    state.counters["screens"] = screens;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    // The rate flag with kInvert gives seconds per screen: 50 screens over 1000 iterations in 2 s
    // gives 2 / 50000 = 40 µs.
    state.counters["s_per_screen"] =
        benchmark::Counter(screens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The argument is the size factor: the demo itself, then the packages 10 and 100 times its size.
BENCHMARK(BM_UidlIndex)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Bench::silenceLog();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
