// The serializer against the bare JSON library on the same tree: 1,000 objects of 100 mixed
// values and one array each, written through ISerializer calls to text, and read back with every
// key read. Target: at most twice the library's dump and parse of the same text.
#include "Platform/Core/PropertySerializer.h"
#include "Platform/Quessa/SerializerProperty.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

using namespace Kelvor;

namespace {

constexpr int OBJECTS = 1000;
constexpr int VALUES_PER_KIND = 25; // four kinds: 100 values an object
constexpr int ARRAY_ELEMENTS = 10;

// Builds the names of a prefix on first use ("int" gives int0 to int24), so later calls cost a map
// lookup and no number formatting. The returned reference stays valid when other prefixes are
// added, because std::map does not move its elements. The map is filled without a lock, so this is
// for one thread.
const std::vector<std::string>& Keys(const char* prefix)
{
    static std::map<std::string, std::vector<std::string>> keys;
    std::vector<std::string>& list = keys[prefix];
    if (list.empty())
        for (int i = 0; i < VALUES_PER_KIND; ++i)
            list.push_back(std::string(prefix) + std::to_string(i));
    return list;
}

// The index is the one thing that differs between records; the keys and the text values repeat in
// each.
struct Record : Quessa::ISerializable {
    int index = 0;
    const std::string& GetClassId() const override
    {
        static const std::string id = "benchRecord";
        return id;
    }
    void Serialize(SP<Quessa::ISerializer> node) const override
    {
        for (int i = 0; i < VALUES_PER_KIND; ++i) {
            // The index sits above the low 32 bits: index 2 with i = 3 gives 8589934595. The
            // largest value stays below 2^53, so the reader's conversion to double is exact.
            node->WriteInt(Keys("int")[i], (std::int64_t(index) << 32) + i);
            // Dividing by 3 gives fractions with no short decimal form, so number formatting and
            // parsing get real work.
            node->WriteDouble(Keys("double")[i], index * 0.25 + i / 3.0);
            node->WriteString(Keys("text")[i], "value " + std::to_string(i));
            node->WriteBool(Keys("flag")[i], (index + i) % 2 == 0);
        }
        const auto formats = node->CreateArray("FORMATS");
        for (int i = 0; i < ARRAY_ELEMENTS; ++i)
            formats->WriteInt("FORMAT", i);
    }
    // Left empty because ReadThroughSerializer reads the keys from the nodes directly, without a
    // Record.
    void Deserialize(SP<const Quessa::ISerializer>) override {}
};

std::string WriteThroughSerializer()
{
    Core::Property tree;
    const auto list = Quessa::SerializerProperty::Create(tree)->CreateArray("records");
    Record record;
    // One Record serves all objects, with its index as the loop counter; each WriteObject has to
    // finish with it before the next step changes it.
    for (record.index = 0; record.index < OBJECTS; ++record.index)
        list->WriteObject("record", record);
    return Core::PropertySerializer::ToText(tree, true);
}

// Folds each value into the sum, so no read can be dropped as unused. A string counts by its
// length: "value 7" adds 7 and "value 12" adds 8. The keys and the nesting must mirror
// Record::Serialize.
double ReadThroughSerializer(const std::string& text)
{
    const Core::Property tree = Core::PropertySerializer::FromText(text);
    const auto list = Quessa::SerializerProperty::Create(tree)->GetArray("records");
    double sum = 0;
    for (std::size_t r = 0; r < list->GetCount(); ++r) {
        // Undoes WriteObject("record", ...): the array item is a wrapper, and the values are in
        // its child of that name.
        const auto record = list->GetItem(r)->GetChild("record");
        for (int i = 0; i < VALUES_PER_KIND; ++i) {
            sum += static_cast<double>(record->ReadInt(Keys("int")[i], 0));
            sum += record->ReadDouble(Keys("double")[i], 0);
            sum += static_cast<double>(record->ReadString(Keys("text")[i], "").size());
            sum += record->ReadBool(Keys("flag")[i], false) ? 1 : 0;
        }
        const auto formats = record->GetArray("FORMATS");
        for (std::size_t i = 0; i < formats->GetCount(); ++i)
            sum += static_cast<double>(formats->GetItem(i)->ReadInt("FORMAT", 0));
    }
    return sum;
}

// Written once and shared, so the serializer and the library are measured on identical text.
const std::string& SampleText()
{
    static const std::string text = WriteThroughSerializer();
    return text;
}

// Times building the tree as well as turning it into text, while BM_JsonDump starts from a
// finished document; the target of 2 has to cover that difference.
void BM_SerializerWrite(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteThroughSerializer());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SampleText().size()));
}

void BM_JsonDump(benchmark::State& state)
{
    // Parsed ahead of the loop, so the dump alone is timed.
    const nlohmann::json document = nlohmann::json::parse(SampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(document.dump(2));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SampleText().size()));
}

void BM_SerializerRead(benchmark::State& state)
{
    // Fetched before the loop, as the first call writes the whole sample.
    const std::string& text = SampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadThroughSerializer(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_JsonParse(benchmark::State& state)
{
    const std::string& text = SampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

} // namespace

DAXEN_MEDIAN_OF_5(BM_SerializerWrite)->Unit(benchmark::kMillisecond);
DAXEN_MEDIAN_OF_5(BM_JsonDump)->Unit(benchmark::kMillisecond);
DAXEN_MEDIAN_OF_5(BM_SerializerRead)->Unit(benchmark::kMillisecond);
DAXEN_MEDIAN_OF_5(BM_JsonParse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return DaxenBench::RunAndReport(argc, argv, [](const DaxenBench::RatioReporter& reporter) {
        // Each serializer benchmark is divided by its library counterpart: 30 ms against 20 ms
        // prints 1.5. A pair without results, as when a filter leaves one out, prints no line.
        for (const auto& [ours, bare] : {std::pair("BM_SerializerWrite", "BM_JsonDump"),
                                         std::pair("BM_SerializerRead", "BM_JsonParse")})
            if (const auto pair = reporter.Pair(ours, bare))
                std::cout << ours << " / " << bare << " = " << pair->first.time / pair->second.time
                          << " (target <= 2)\n";
    });
}
