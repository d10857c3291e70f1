// The generated tables agree with the data files they come from: every event, record member
// and enumeration value of protocol/catalogue/ is read here by a parser of its own and looked
// up in the tables the build generated.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/qvxmsgcatalogue.h"
#include "protocol/qvxtypetable.h"

namespace {

struct Line {
    bool indented;
    std::vector<std::string> words;
};

// A file that does not open fails the expectation here but still yields an empty list, so the
// totals checked at the end of the tests fail with it instead of the loops passing over nothing.
std::vector<Line> ReadLines(const char* file) {
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/protocol/catalogue/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
        // Without a '#', find gives npos and substr keeps the whole line. A line with only a
        // comment is left with no words and is dropped below, so a returned line has at least
        // words[0].
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        // The indentation is taken from the text itself, because reading words with >> skips
        // leading blanks.
        Line line{!text.empty() && (text[0] == ' ' || text[0] == '\t'), {}};
        for (std::string w; words >> w;) line.words.push_back(w);
        if (!line.words.empty()) lines.push_back(line);
    }
    return lines;
}

// An unindented line with the indented lines that follow it.
struct Block {
    // The word that opens the block, the id and the name, then the size for a record, then the
    // flags.
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> items;
};

std::vector<Block> ReadBlocks(const char* file) {
    std::vector<Block> blocks;
    for (const Line& line : ReadLines(file)) {
        if (!line.indented)
            blocks.push_back(Block{line.words, {}});
        else if (!blocks.empty())
            blocks.back().items.push_back(line.words);
        else
            ADD_FAILURE() << file << ": an indented line comes first";
    }
    return blocks;
}

// Flags follow the id and name of an enumeration, and the size of a record.
bool HasFlag(const Block& block, const char* flag) {
    // The size check keeps begin() + 3 inside the vector. For a record, index 3 is the size, a
    // number that equals no flag name, so one start index serves both kinds of block.
    return block.head.size() > 3 &&
           std::find(block.head.begin() + 3, block.head.end(), flag) != block.head.end();
}

// "name[a][b]" -> name and the product of the dimensions (1 without) and the first of two.
void SplitType(const std::string& text, std::string& name, uint32_t& count, uint32_t& rows) {
    name = text.substr(0, text.find('['));
    count = 1;
    rows = 0;
    std::vector<uint32_t> dims;
    // stoul stops at the closing bracket, so "T[4][8]" gives the dimensions 4 and 8, hence count
    // 32 and rows 4. "T[4]" gives count 4 and rows 0, and a plain "T" gives count 1 and rows 0.
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1))
        dims.push_back(static_cast<uint32_t>(std::stoul(text.substr(at + 1))));
    for (uint32_t d : dims) count *= d;
    if (dims.size() == 2) rows = dims[0];
}

TEST(QvxCatalogueSync, EventsMatchTheDataFile) {
    ASSERT_EQ(QvxMsgInit(), 1);
    size_t events = 0;
    for (const Line& line : ReadLines("events.txt")) {
        const uint16_t id = static_cast<uint16_t>(std::stoul(line.words[0]));
        const TQvxEventEntry* entry = QvxMsgGetEvent(id);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->id, id);
        EXPECT_EQ(entry->name, line.words[1]);
        size_t f = 0;
        for (size_t w = 2; w < line.words.size(); ++w) {
            // A "-" stands for no field: f does not advance, so the table must not have an entry
            // for it either.
            if (line.words[w] == "-") continue;
            std::string type;
            uint32_t count = 0;
            uint32_t rows = 0;
            SplitType(line.words[w], type, count, rows);
            const TQvxBodyField& field = entry->body[f++];
            // Stops the test at the end marker. A data line with more fields than the table would
            // otherwise read past the end of the body.
            ASSERT_NE(field.type, emxDataTypeEnd) << entry->name;
            EXPECT_EQ(field.typeName, type) << entry->name;
            EXPECT_EQ(field.count, count) << entry->name;
            EXPECT_EQ(field.size, QvxGetTypeSize(field.type)) << entry->name;
        }
        // f now equals the number of fields matched, so this entry must be the end marker; a table
        // with extra fields fails here.
        EXPECT_EQ(entry->body[f].type, emxDataTypeEnd) << entry->name;
        ++events;
    }
    // The loop checks just what the file lists. The fixed total also catches a file that was cut
    // short or grew unnoticed.
    EXPECT_EQ(events, 1080u);
}

TEST(QvxCatalogueSync, RecordsMatchTheDataFile) {
    size_t tablesOnly = 0;
    const std::vector<Block> records = ReadBlocks("records.txt");
    for (const Block& record : records) {
        ASSERT_EQ(record.head[0], "record");
        const uint32_t id = static_cast<uint32_t>(std::stoul(record.head[1]));
        const std::string& owner = record.head[2];
        const TXDATAINFO* row = QvxGetRecordDesc(id);
        ASSERT_NE(row, nullptr) << owner;
        EXPECT_EQ(QvxGetTypeSize(id), std::stoul(record.head[3])) << owner;
        tablesOnly += HasFlag(record, "tables-only");
        for (const std::vector<std::string>& member : record.items) {
            // The rows end with a marker entry, and the walk must not step over it when the file
            // lists more members than the table.
            ASSERT_NE(row->type, emxDataTypeEnd) << owner << " has fewer members in the tables";
            std::string type;
            uint32_t count = 0;
            uint32_t rows = 0;
            SplitType(member[1], type, count, rows);
            EXPECT_EQ(row->owner, owner);
            EXPECT_EQ(row->member, member[0]) << owner;
            EXPECT_EQ(row->typeName, type) << owner << "." << row->member;
            EXPECT_EQ(row->count, count) << owner << "." << row->member;
            EXPECT_EQ(row->rows, rows) << owner << "." << row->member;
            // The mark is optional, so the length is tested first. The comparison works both ways:
            // a secret member without the row flag fails, and so does a flagged row without the
            // mark.
            const bool secret = member.size() > 2 && member[2] == "secret";
            EXPECT_EQ((row->flags & QVX_ROW_SECRET) != 0, secret) << owner << "." << row->member;
            ++row;
        }
        EXPECT_EQ(row->type, emxDataTypeEnd) << owner << " has more members in the tables";
    }
    EXPECT_EQ(records.size(), 539u);
    EXPECT_EQ(tablesOnly, 260u);
}

TEST(QvxCatalogueSync, EnumerationsMatchTheDataFile) {
    size_t tablesOnly = 0;
    size_t withoutValues = 0;
    const std::vector<Block> enums = ReadBlocks("enums.txt");
    for (const Block& enumeration : enums) {
        ASSERT_EQ(enumeration.head[0], "enum");
        const uint32_t id = static_cast<uint32_t>(std::stoul(enumeration.head[1]));
        const std::string& name = enumeration.head[2];
        const TXDATAINFO* desc = QvxGetEnumDesc(id);
        ASSERT_NE(desc, nullptr) << name;
        EXPECT_EQ(desc->owner, name);
        tablesOnly += HasFlag(enumeration, "tables-only");
        withoutValues += HasFlag(enumeration, "no-values");
        const TQvxEnumValue* value = QvxGetEnumValues(id);
        // The value list is null exactly for enumerations marked "no-values". This has to stop the
        // test, because the loop below dereferences the pointer.
        ASSERT_EQ(value == nullptr, HasFlag(enumeration, "no-values")) << name;
        for (const std::vector<std::string>& item : enumeration.items) {
            if (item[0] == "range" || item[0] == "-")
                continue;  // values without a name have no entry
            ASSERT_NE(value->name, nullptr) << name << " lacks " << item[0];
            EXPECT_EQ(value->name, item[0]);
            EXPECT_EQ(value->value, std::stol(item[1])) << value->name;
            ++value;
        }
        // A null name ends the value list. Enumerations without values have no list to look at.
        if (value != nullptr) {
            EXPECT_EQ(value->name, nullptr) << name << " has more values in the tables";
        }
    }
    EXPECT_EQ(enums.size(), 355u);
    EXPECT_EQ(tablesOnly, 160u);
    EXPECT_EQ(withoutValues, 20u);
}

// A type is "tables only" exactly when no event body reaches it, directly or through records.
void Reach(uint32_t type, std::set<uint32_t>& reached) {
    // A type seen before ends the walk, so records shared by several events are expanded once and
    // a record that reaches itself cannot recurse forever. A type without record rows is still
    // noted, which is how enumerations get into the set.
    if (!reached.insert(type).second) return;
    for (const TXDATAINFO* row = QvxGetRecordDesc(type);
         row != nullptr && row->type != emxDataTypeEnd; ++row)
        Reach(row->type, reached);
}

// Collects the ids reached from the event bodies into one set, then holds the marks of both files
// against it. Records and enumerations can share the set because they are looked up by the same
// type ids.
TEST(QvxCatalogueSync, TablesOnlyMarksAgreeWithTheEvents) {
    std::set<uint32_t> reached;
    size_t count = 0;
    const TQvxEventEntry* catalogue = QvxMsgGetCatalogue(count);
    for (size_t i = 0; i < count; ++i) {
        for (const TQvxBodyField* f = catalogue[i].body; f->type != emxDataTypeEnd; ++f)
            Reach(f->type, reached);
    }
    for (const char* file : {"records.txt", "enums.txt"}) {
        for (const Block& type : ReadBlocks(file)) {
            const uint32_t id = static_cast<uint32_t>(std::stoul(type.head[1]));
            // Fails in both directions: for a marked type that an event reaches and for an
            // unmarked type that no event reaches.
            EXPECT_EQ(reached.count(id) == 0, HasFlag(type, "tables-only")) << type.head[2];
        }
    }
}

}  // namespace
