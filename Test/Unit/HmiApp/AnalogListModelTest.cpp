/*
 * Drives AnalogSingleSelectionListModel against the fake parameter handler and turns every read
 * and write it records into a line of text. Each case then compares the whole sequence: the reads
 * made while an entry is ticked, then "commit", then the writes the commit sends. prepare defines
 * the parameters, minus a case's undefined ones, and five analog lists whose entry n has value n.
 * It also seeds the channel, the default signal type, the check answers and ten default sources.
 * The expected sequences are built from helpers that mirror the model's default loading, and a
 * second test checks that lists ask for the channel once and without blocking.
 */
#include "ListFixture.h"

#include "LogCapture.h"
#include "ME_AnalogSingleSelectionListModel.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ListFixture;
using namespace UIDL;
using Hmi::App::Model::Element::AnalogSingleSelectionListModel;
using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterService;

constexpr uint32_t editorScreen = 1;
// The one float pair: its default reaches the target as the raw word.
constexpr uint32_t floatSource = 2036;
const uint32_t floatTargets[] = {2048, 2073};
constexpr float floatDefault = 4.5f;
// What 2030 answers: the default signal type of any usage.
constexpr unsigned defaultSignal = 3;
// Requests whose value the pump takes as an argument.
const uint32_t carryingIds[] = {2029, 2033, 2034};

const uint32_t channelTargets[2][10] = {{2047, 2048, 2049, 2050, 2051, 2052, 2053, 2054, 2055, 2056},
                                        {2072, 2073, 2074, 2075, 2076, 2077, 2078, 2079, 2080, 2081}};

std::vector<uint32_t> definedIds()
{
    // There are twelve fixed ids, plus sources 2035..2044 and the two rows of ten channel targets:
    // 42 ids in all.
    std::vector<uint32_t> ids = {2067, 2045, 2046, 2070, 2071, 2068, 2029, 2030, 2032, 2033, 2034, 2088};
    for (uint32_t i = 0; i < 10; ++i) {
        ids.push_back(2035 + i);
        ids.push_back(channelTargets[0][i]);
        ids.push_back(channelTargets[1][i]);
    }
    return ids;
}

bool isFloat(uint32_t id)
{
    // Only 2036 and its targets are floats: source index 1 maps to 2048 on channel 1 and 2073 on
    // channel 2.
    return id == floatSource ||
        std::find(std::begin(floatTargets), std::end(floatTargets), id) != std::end(floatTargets);
}

std::string describe(const DataContainer& value)
{
    char text[32];
    if (value.getType() == DataContainer::Float) {
        // With "%.9g" the float default prints as "4.5", matching sourceValue.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value.asFloat()));
    } else {
        std::snprintf(text, sizeof text, "%u", value.asUInt());
    }
    return text;
}

using Sequence = std::vector<std::string>;

Sequence join(std::initializer_list<Sequence> parts)
{
    Sequence all;
    for (const Sequence& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

bool contains(const std::vector<uint32_t>& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string read(uint32_t id)
{
    return "read " + std::to_string(id);
}
std::string carrying(uint32_t id, unsigned value)
{
    return read(id) + " carrying " + std::to_string(value);
}
std::string write(uint32_t id, const std::string& value)
{
    return "write " + std::to_string(id) + " = " + value;
}
std::string sourceValue(uint32_t i)
{
    // This mirrors prepare's seeding: index 0 gives "100", index 1 gives "4.5" and index 9 gives
    // "109".
    return isFloat(2035 + i) ? "4.5" : std::to_string(100 + i);
}

// The reads of one default load, skipping undefined sources.
Sequence defaultReads(unsigned signal, unsigned usage, const std::vector<uint32_t>& undefined = {})
{
    // For example, defaultReads(1, 3) gives "read 2033 carrying 1", "read 2034 carrying 3", then
    // one read each of 2035..2044.
    Sequence reads = {carrying(2033, signal), carrying(2034, usage)};
    for (uint32_t i = 0; i < 10; ++i) {
        if (!contains(undefined, 2035 + i)) {
            reads.push_back(read(2035 + i));
        }
    }
    return reads;
}

// The writes a commit sends after one default load.
Sequence defaultWrites(int channel, const std::vector<uint32_t>& undefined = {})
{
    Sequence writes;
    for (uint32_t i = 0; i < 10; ++i) {
        // The channel is 1 or 2 and picks the row. With 2050 undefined, index 3 on channel 1 is
        // skipped, because its source or its target has to be defined for a write.
        const uint32_t target = channelTargets[channel - 1][i];
        if (!contains(undefined, 2035 + i) && !contains(undefined, target)) {
            writes.push_back(write(target, sourceValue(i)));
        }
    }
    return writes;
}

// The reads that find the usage's default signal type.
Sequence defaultSignalLookup(unsigned usage)
{
    return {carrying(2029, usage), read(2030)};
}

std::string defaultSignalWrite(uint32_t signalId)
{
    return write(signalId, std::to_string(defaultSignal));
}

enum List
{
    Usage1,
    Signal1,
    Reload,
    Usage2,
    Signal2
};
// The order follows the List enum, so listParameter[Signal1] is 2045 and listParameter[Usage2] is
// 2071.
const uint32_t listParameter[] = {2046, 2045, 2068, 2071, 2070};

constexpr int none = -1;

struct Case
{
    const char* name;
    unsigned channel; // what 2067 answers
    List list;
    // tick is the entry index passed to checkItemAt.
    unsigned before; // the list's value before the tick; entry n has value n
    unsigned tick;
    // These use -1 for "not held"; otherwise they hold the value put into the transaction before
    // the list is built.
    int heldUsage; // already in the editor's transaction, or none
    int heldSignal;
    unsigned check; // what 2032 and 2088 answer
    bool usageChangedBefore;
    std::vector<uint32_t> undefined;
    Sequence expected; // reads while ticking, "commit", the held writes
};

class AnalogListModelTest : public ListTest
{
protected:
    void TearDown() override
    {
        models.clear();
        ListTest::TearDown();
    }

    void prepare(const Case& c)
    {
        // Models are dropped before the parameter service is reset.
        models.clear();
        resetParameterService();
        ASSERT_TRUE(ParameterService::getInstance().registerHandler(Parameter::CanOpenParameter, &handler));
        // The usage-changed state is reset here because it outlives any single model; the "after a
        // usage change" cases depend on it.
        AnalogSingleSelectionListModel::resetUsageTypeChangedForTest();

        std::vector<MsgPackWriter> definitions;
        for (uint32_t id : definedIds()) {
            if (!contains(c.undefined, id)) {
                // Floats are defined as "float" and everything else as "uint8", each with external
                // id 10000 + id.
                definitions.push_back(parameterDefinition(id, "canopen", isFloat(id) ? "float" : "uint8")
                                          .u(KeyParameterExtId, 10000 + id)
                                          .build());
            }
        }
        std::vector<MsgPackWriter> lists;
        for (uint32_t id : listParameter) {
            std::vector<MsgPackWriter> maps;
            for (uint32_t n = 0; n < 5; ++n) {
                // Entry n carries value n, so a list's value and its index agree.
                maps.push_back(entry(n, n).build());
            }
            lists.push_back(listElement("analoglist", id, 3).value(KeyEntries, entries(maps)).build());
        }
        load(lists, true, definitions);

        setByte(2067, c.channel);
        setByte(2030, defaultSignal);
        setByte(2032, c.check);
        setByte(2088, c.check);
        for (uint32_t i = 0; i < 10; ++i) {
            if (isFloat(2035 + i)) {
                handler.setValue(2035 + i, DataContainer(floatDefault));
            } else {
                setByte(2035 + i, 100 + i);
            }
        }
    }

    void setByte(uint32_t id, unsigned value) { handler.setValue(id, DataContainer(DataContainer::UInt8, value)); }

    AnalogSingleSelectionListModel& build(List list, unsigned value)
    {
        // The value is stored before the model is constructed, and dispatch runs afterwards, so
        // the model starts from "before".
        setByte(listParameter[list], value);
        models.emplace_back(new AnalogSingleSelectionListModel(position(list), nullptr));
        dispatch();
        return *models.back();
    }

    void hold(uint32_t id, unsigned value)
    {
        Parameter p = ParameterFactory::createParameter(id);
        // The value enters the open transaction as not pending, as if the editor had already set
        // it.
        p.setAlignedData(value);
        p.setPending(false);
        ASSERT_TRUE(ParameterService::getInstance().setParameter(p, false));
    }

    Sequence recorded() const
    {
        Sequence sequence;
        for (const HandlerCall& call : handler.calls()) {
            if (call.operation == HandlerCall::Read) {
                const bool carries =
                    std::find(std::begin(carryingIds), std::end(carryingIds), call.id) != std::end(carryingIds);
                // Reads of 2029, 2033 and 2034 show the value passed with them; other operations
                // are left out.
                sequence.push_back(carries ? carrying(call.id, call.value.asUInt()) : read(call.id));
            } else if (call.operation == HandlerCall::Write) {
                sequence.push_back(write(call.id, describe(call.value)));
            }
        }
        return sequence;
    }

    std::vector<std::unique_ptr<AnalogSingleSelectionListModel>> models;
};

TEST_F(AnalogListModelTest, ATickLoadsTheChannelDefaultsIntoTheTransactionWhenItShould)
{
    const std::vector<uint32_t> noSignalLookup = {2030};
    const std::vector<uint32_t> missingSource = {2040};
    const std::vector<uint32_t> missingTarget = {2050};
    const Case cases[] = {
        {"usage changed, no signal held: the usage's default signal first",
         1,
         Usage1,
         1,
         2,
         none,
         none,
         0,
         false,
         {},
         join({defaultSignalLookup(2),
               defaultReads(defaultSignal, 2),
               {"commit", defaultSignalWrite(2045)},
               defaultWrites(1)})},
        {"usage ticked again", 1, Usage1, 2, 2, none, none, 1, false, {}, {"commit"}},
        {"usage changed to 0, no signal held", 1, Usage1, 2, 0, none, none, 1, false, {}, {"commit"}},
        {"usage changed, signal held",
         1,
         Usage1,
         1,
         4,
         none,
         2,
         0,
         false,
         {},
         join({defaultReads(2, 4), {"commit", write(2045, "2")}, defaultWrites(1)})},
        {"signal changed, usage held",
         1,
         Signal1,
         1,
         2,
         3,
         none,
         0,
         false,
         {},
         join({defaultReads(2, 3), {"commit", write(2046, "3")}, defaultWrites(1)})},
        {"signal ticked again, pump wants no defaults",
         1,
         Signal1,
         1,
         1,
         3,
         none,
         0,
         false,
         {},
         {read(2032), "commit", write(2046, "3")}},
        {"signal ticked again, pump wants the defaults",
         1,
         Signal1,
         1,
         1,
         3,
         none,
         1,
         false,
         {},
         join({{read(2032)}, defaultReads(1, 3), {"commit", write(2046, "3")}, defaultWrites(1)})},
        {"signal ticked again, no usage known", 1, Signal1, 1, 1, none, none, 1, false, {}, {"commit"}},
        {"after a usage change any tick reloads",
         1,
         Signal1,
         1,
         1,
         3,
         none,
         0,
         true,
         {},
         join({defaultReads(1, 3), {"commit", write(2046, "3")}, defaultWrites(1)})},
        {"after a usage change, but no usage known", 1, Signal1, 1, 1, none, none, 0, true, {}, {"commit"}},
        {"reload list at 1",
         1,
         Reload,
         1,
         1,
         3,
         2,
         0,
         false,
         {},
         join({defaultReads(2, 3), {"commit", write(2046, "3"), write(2045, "2")}, defaultWrites(1)})},
        {"reload list at 0 after a usage change",
         1,
         Reload,
         0,
         0,
         3,
         2,
         0,
         true,
         {},
         join({defaultReads(2, 3), {"commit", write(2046, "3"), write(2045, "2")}, defaultWrites(1)})},
        {"reload list at 0",
         1,
         Reload,
         0,
         0,
         3,
         2,
         0,
         false,
         {},
         {read(2032), "commit", write(2046, "3"), write(2045, "2")}},
        {"no default signal defined: defaults still load", 1, Usage1, 1, 2, none, none, 0, false, noSignalLookup,
         join({{carrying(2029, 2)}, defaultReads(0, 2), {"commit"}, defaultWrites(1)})},
        {"a source undefined is skipped", 1, Usage1, 1, 2, none, 1, 0, false, missingSource,
         join({defaultReads(1, 2, missingSource), {"commit", write(2045, "1")}, defaultWrites(1, missingSource)})},
        {"a target undefined is not written", 1, Usage1, 1, 2, none, 1, 0, false, missingTarget,
         join({defaultReads(1, 2), {"commit", write(2045, "1")}, defaultWrites(1, missingTarget)})},
        {"channel 2, usage changed",
         2,
         Usage2,
         1,
         2,
         none,
         none,
         0,
         false,
         {},
         join({defaultSignalLookup(2),
               defaultReads(defaultSignal, 2),
               {"commit", defaultSignalWrite(2070)},
               defaultWrites(2)})},
        {"channel 2, signal ticked again",
         2,
         Signal2,
         1,
         1,
         3,
         none,
         1,
         false,
         {},
         join({{read(2088)}, defaultReads(1, 3), {"commit", write(2071, "3")}, defaultWrites(2)})},
        {"channel 3 uses the channel-2 ids but loads nothing",
         3,
         Usage2,
         1,
         2,
         none,
         none,
         0,
         false,
         {},
         join({defaultSignalLookup(2), {"commit", defaultSignalWrite(2070)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c);
        failures.clear();
        ParameterService& service = ParameterService::getInstance();
        if (c.usageChangedBefore) {
            // A usage tick to 4 runs in a transaction that is then cancelled: its writes never
            // reach the commit, but the usage-changed state stays set.
            service.startTransaction(editorScreen);
            build(c.channel == 1 ? Usage1 : Usage2, 1).checkItemAt(4);
            service.cancelTransaction();
        }
        service.startTransaction(editorScreen);
        if (c.heldUsage != none) {
            hold(c.channel == 1 ? 2046 : 2071, static_cast<unsigned>(c.heldUsage));
        }
        if (c.heldSignal != none) {
            hold(c.channel == 1 ? 2045 : 2070, static_cast<unsigned>(c.heldSignal));
        }
        LogCapture log;
        // In the first case, with channel 1, Usage1 going from 1 to 2 and nothing held, the tick
        // reads 2029 carrying 2 and then 2030. It loads the defaults with signal 3 and usage 2,
        // and the commit writes 2045 = 3 and then targets 2047..2056.
        AnalogSingleSelectionListModel& list = build(c.list, c.before);
        // Only channel 3 is out of range, and only then must "Invalid Channel 3" be logged.
        EXPECT_EQ(c.channel > 2, log.contains("Invalid Channel " + std::to_string(c.channel)));
        // The calls made during build are cleared so that "ticked" holds only the tick's own
        // reads.
        handler.clearCalls();
        EXPECT_TRUE(list.checkItemAt(static_cast<uint16_t>(c.tick)));
        const Sequence ticked = recorded();
        handler.clearCalls();
        service.commitTransaction();
        // dispatch delivers what the commit queued before the writes are collected.
        dispatch();
        EXPECT_EQ(c.expected, join({ticked, {"commit"}, recorded()}));
        EXPECT_EQ(0u, failures.count());
    }
}

// A list does not wait for the channel while its screen opens: the lists of a screen ask
// for it together and the pump is asked once. A tick before the answer waits for it then.
TEST_F(AnalogListModelTest, ListsAskForTheChannelWithoutWaiting)
{
    // Zero-initialised: check answers 0 and nothing is undefined; prepare uses only the channel,
    // the check and the undefined list.
    Case c{};
    c.name = "channel 1";
    c.channel = 1;
    c.list = Usage1;
    prepare(c);
    ParameterService& service = ParameterService::getInstance();
    // A read that waited would end unanswered after this long instead of hanging.
    service.setBlockingReadTimeout(20);
    // In deferred mode a read stays unanswered until answerAll, so a blocking list would log a
    // timeout.
    handler.setMode(FakeParameterHandler::Deferred);
    handler.clearCalls();
    LogCapture log;
    build(Usage1, 1);
    build(Signal1, 1);
    EXPECT_FALSE(log.contains("timed out"));
    EXPECT_FALSE(log.contains("Invalid Channel"));
    const Sequence asked = recorded();
    // Two lists were built, yet the channel is read exactly once.
    EXPECT_EQ(1, std::count(asked.begin(), asked.end(), read(2067)));

    handler.answerAll();
    dispatch();
    handler.setMode(FakeParameterHandler::Inline);
    handler.clearCalls();
    service.startTransaction(editorScreen);
    // The first model is the Usage1 list; ticking it to 2 loads the defaults chosen by the
    // deferred channel answer.
    EXPECT_TRUE(models.front()->checkItemAt(2));
    // The channel's answer chose the channel-1 defaults without another read of it.
    const Sequence ticked = recorded();
    EXPECT_EQ(0, std::count(ticked.begin(), ticked.end(), read(2067)));
    handler.clearCalls();
    service.commitTransaction();
    dispatch();
    const Sequence written = recorded();
    // The tail of at most ten writes must be channel 1's defaults; min keeps the start iterator
    // inside the vector when fewer than ten writes came.
    EXPECT_EQ(defaultWrites(1), Sequence(written.end() - std::min<size_t>(written.size(), 10), written.end()));
    EXPECT_FALSE(log.contains("Invalid Channel"));
}

} // namespace
