// |TOPIC: a chain of records. Each topic is a topic header (type 2) with its
// title, then one text record (type 0x20) per paragraph; a last, empty topic
// header ends the chain. Records are laid out in the block data area, which
// readers see as one run of 4084-byte pieces.
#include "tools/hlpc/topic.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/common/bytes.h"
#include "tools/hlpc/hlpfile.h"

namespace {

const uint32_t NONE = 0xFFFFFFFF;
const uint32_t BLOCK_DATA = 4096 - 12;
const uint32_t RECORD_HEADER = 21;
const uint8_t TYPE_TOPIC = 0x02;
const uint8_t TYPE_TEXT = 0x20;

struct Record {
    uint8_t nType;
    Bytes data1;        // LinkData1
    Bytes data2;        // LinkData2
    int nTopic;         // source topic, or the count for the end marker
    uint32_t nLinear;   // offset in the block data area
};

void PutCompressedUShort(Bytes& b, unsigned v)
{
    if (v < 0x80)
        Put8(b, v * 2);
    else
        Put16(b, v * 2 + 1);
}

void PutCompressedShort(Bytes& b, int v)
{
    if (v >= -0x40 && v < 0x40)
        Put8(b, (v + 0x40) * 2);
    else
        Put16(b, (v + 0x4000) * 2 + 1);
}

uint32_t TopicPos(uint32_t nLinear)
{
    return nLinear / BLOCK_DATA * 0x4000 + 12 + nLinear % BLOCK_DATA;
}

// Space above a paragraph, in half points: headings stand apart more.
int SpaceAbove(const Paragraph& p)
{
    int nFont = p.runs.empty() ? FONT_BODY : p.runs[0].nFont;
    return nFont == FONT_TITLE ? 0 : nFont == FONT_HEADING ? 16 : 8;
}

// The strings of LinkData2 and the commands of LinkData1 go in step: each
// command is preceded by exactly one string, possibly empty.
void EncodeRuns(const Paragraph& p, Bytes& commands, Bytes& texts)
{
    auto command = [&](const std::string& s, const Bytes& c) {
        PutText(texts, s);
        PutBytes(commands, c);
    };
    int nFont = -1;
    std::string cur;
    for (const Run& run : p.runs) {
        if (run.bBreakBefore) {
            command(cur, { 0x81 });
            cur.clear();
        }
        if (run.nFont != nFont) {
            command(cur, { 0x80, (uint8_t)run.nFont, 0 });
            cur.clear();
            nFont = run.nFont;
        }
        if (run.target.empty()) {
            cur += run.text;
            continue;
        }
        Bytes jump = { 0xE3 };
        Put32(jump, ContextHash(run.target));
        command(cur, jump);
        command(run.text, { 0x89 });
        cur.clear();
    }
    command(cur, { 0x82 });
    command("", { 0xFF });
}

bool TextRecord(const Paragraph& p, Record& r)
{
    Bytes commands;
    r.nType = TYPE_TEXT;
    EncodeRuns(p, commands, r.data2);
    Bytes format = { 0x00, 0x80, 0x00, 0x00 };   // fixed bytes, paragraph id 0
    Put16(format, 0x0002);                       // only "space above" follows
    PutCompressedShort(format, SpaceAbove(p));
    PutBytes(format, commands);
    if (format.size() + RECORD_HEADER + 4 > BLOCK_DATA || r.data2.size() > 0x7FFF) {
        int nLine = p.runs.empty() ? 0 : p.runs[0].nLine;
        fprintf(stderr, "hlpc: the paragraph on line %d is too long\n", nLine);
        return false;
    }
    Put16(r.data1, (format.size() + 0x4000) * 2);   // TopicSize, short form
    PutCompressedUShort(r.data1, r.data2.size());   // TopicLength
    PutBytes(r.data1, format);
    return true;
}

Paragraph TitleParagraph(const Topic& t)
{
    Paragraph p;
    p.runs.push_back(Run{ FONT_TITLE, false, t.title, "", t.nLine });
    return p;
}

bool CollectRecords(const HelpSource& help, std::vector<Record>& recs)
{
    int nTopics = (int)help.topics.size();
    for (int i = 0; i <= nTopics; i++) {
        Record header = { TYPE_TOPIC, Bytes(28, 0), Bytes(), i, 0 };
        if (i < nTopics)
            PutText(header.data2, help.topics[i].title);
        recs.push_back(header);
        if (i == nTopics)
            break;
        std::vector<Paragraph> paras(1, TitleParagraph(help.topics[i]));
        paras.insert(paras.end(), help.topics[i].paragraphs.begin(),
                     help.topics[i].paragraphs.end());
        for (const Paragraph& p : paras) {
            Record text = { TYPE_TEXT, Bytes(), Bytes(), i, 0 };
            if (!TextRecord(p, text))
                return false;
            recs.push_back(text);
        }
    }
    return true;
}

uint32_t RecordSize(const Record& r)
{
    return RECORD_HEADER + r.data1.size() + r.data2.size();
}

// A record's header and LinkData1 stay in one block; LinkData2 may cross.
uint32_t PlaceRecords(std::vector<Record>& recs)
{
    uint32_t nLinear = 0;
    for (Record& r : recs) {
        if (nLinear % BLOCK_DATA + RECORD_HEADER + r.data1.size() > BLOCK_DATA)
            nLinear = (nLinear / BLOCK_DATA + 1) * BLOCK_DATA;
        r.nLinear = nLinear;
        nLinear += RecordSize(r);
    }
    return nLinear;
}

// Topic offset: (block << 15) + the text bytes of the block's earlier text
// records. The count starts again in every block.
void ComputeOffsets(const std::vector<Record>& recs, std::vector<uint32_t>& offsets)
{
    uint32_t nBlock = 0, nCount = 0;
    for (const Record& r : recs) {
        if (r.nLinear / BLOCK_DATA != nBlock) {
            nBlock = r.nLinear / BLOCK_DATA;
            nCount = 0;
        }
        if (r.nType == TYPE_TOPIC)
            offsets.push_back((nBlock << 15) + nCount);
        else
            nCount += r.data2.size();
    }
}

void FillTopicHeader(std::vector<Record>& recs, size_t i, const std::vector<uint32_t>& offsets,
                     int nTopics)
{
    int t = recs[i].nTopic;
    size_t nNext = i + 1;
    uint32_t nSize = RecordSize(recs[i]);
    while (nNext < recs.size() && recs[nNext].nType != TYPE_TOPIC)
        nSize += RecordSize(recs[nNext++]);
    bool bReal = t < nTopics;
    Bytes& d = recs[i].data1;
    d.clear();
    Put32(d, nSize);
    Put32(d, bReal && t > 0 ? offsets[t - 1] : NONE);             // browse back
    Put32(d, bReal && t + 1 < nTopics ? offsets[t + 1] : NONE);   // browse forward
    Put32(d, t);
    Put32(d, NONE);   // no non-scrolling region
    Put32(d, bReal ? TopicPos(recs[i + 1].nLinear) : NONE);
    Put32(d, nNext < recs.size() ? TopicPos(recs[nNext].nLinear) : NONE);
}

void WriteRecord(const std::vector<Record>& recs, size_t i, Bytes& area)
{
    const Record& r = recs[i];
    Bytes b;
    Put32(b, RecordSize(r));
    Put32(b, r.data2.size());
    Put32(b, i > 0 ? TopicPos(recs[i - 1].nLinear) : NONE);
    Put32(b, i + 1 < recs.size() ? TopicPos(recs[i + 1].nLinear) : NONE);
    Put32(b, RECORD_HEADER + r.data1.size());
    Put8(b, r.nType);
    PutBytes(b, r.data1);
    PutBytes(b, r.data2);
    std::copy(b.begin(), b.end(), area.begin() + r.nLinear);
}

// Block header: the last record before the block, the first one starting in
// it, and the last topic header before it.
void WriteBlockHeader(const std::vector<Record>& recs, uint32_t nBlock, Bytes& out)
{
    uint32_t nStart = nBlock * BLOCK_DATA;
    uint32_t nLast = NONE, nFirst = NONE, nLastTopic = 0;
    for (const Record& r : recs) {
        if (r.nLinear < nStart) {
            nLast = TopicPos(r.nLinear);
            if (r.nType == TYPE_TOPIC)
                nLastTopic = TopicPos(r.nLinear);
        } else if (nFirst == NONE && r.nLinear < nStart + BLOCK_DATA) {
            nFirst = TopicPos(r.nLinear);
        }
    }
    Put32(out, nLast);
    Put32(out, nFirst);
    Put32(out, nLastTopic);
}

}   // namespace

bool BuildTopicFile(const HelpSource& help, std::vector<uint8_t>& data,
                    std::vector<uint32_t>& offsets)
{
    std::vector<Record> recs;
    if (!CollectRecords(help, recs))
        return false;
    uint32_t nEnd = PlaceRecords(recs);
    ComputeOffsets(recs, offsets);
    int nTopics = (int)help.topics.size();
    for (size_t i = 0; i < recs.size(); i++)
        if (recs[i].nType == TYPE_TOPIC)
            FillTopicHeader(recs, i, offsets, nTopics);
    uint32_t nBlocks = (nEnd + BLOCK_DATA - 1) / BLOCK_DATA;
    Bytes area(nBlocks * BLOCK_DATA, 0);
    for (size_t i = 0; i < recs.size(); i++)
        WriteRecord(recs, i, area);
    data.clear();
    for (uint32_t b = 0; b < nBlocks; b++) {
        WriteBlockHeader(recs, b, data);
        data.insert(data.end(), area.begin() + b * BLOCK_DATA, area.begin() + (b + 1) * BLOCK_DATA);
    }
    offsets.resize(nTopics);   // the end marker has no id
    return true;
}
