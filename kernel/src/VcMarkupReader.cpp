#include "corvane/VcMarkupFile.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VgMessage.h"
#include "VgCLocale.h"

namespace {

// The version of files whose version line holds a first number of 2.0 or more.
constexpr int kOldStyleVersion = 22;

bool Starts(const char* line, const char* keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// A line that holds one decimal integer and nothing else but blanks.
bool WholeNumber(const char* line, int64_t& value) {
    while (*line == ' ' || *line == '\t')
        ++line;
    const char* end = line + std::strlen(line);
    while (end > line && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    auto [stop, ec] = std::from_chars(line, end, value);
    return ec == std::errc() && stop == end && end > line;
}

void Report(const VcString& path, const char* why) {
    std::string text = std::string("The markup file ") +
                       (path.GetString() ? path.GetString() : "") + " " + why +
                       " and was not loaded.";
    VgMessageBox(text.data());
}

// What has been read so far; handed to the markup file only once the file
// proved complete.
struct Pending {
    std::vector<std::unique_ptr<VcMarkupLayer>> layers;
    std::unique_ptr<VcMarkupLayer> open;
    std::unique_ptr<VcEntity> entity;
    std::string currentName;

    void CloseLayer() {
        if (open)
            layers.push_back(std::move(open));
    }
};

} // namespace

const char* VcMarkupReader::ReadLine() {
    line_.clear();
    lineEnded_ = false;
    int c = std::getc(stream_);
    if (c == EOF)
        return nullptr;
    while (c != EOF && c != '\n') {
        line_ += static_cast<char>(c);
        c = std::getc(stream_);
    }
    lineEnded_ = c == '\n';
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    return line_.c_str();
}

bool VcMarkupReader::ReadBytes(void* out, size_t n) {
    return std::fread(out, 1, n, stream_) == n;
}

int VcMarkupReader::LineAt(int64_t position) {
    const int64_t back = Tell();
    if (!Seek(0))
        return 0;
    int line = 1;
    for (int64_t i = 0; i < position; ++i) {
        const int c = std::getc(stream_);
        if (c == EOF)
            break;
        line += c == '\n';
    }
    Seek(back);
    return line;
}

int64_t VcMarkupReader::Tell() const {
    return static_cast<int64_t>(std::ftell(stream_));
}

bool VcMarkupReader::Seek(int64_t position) {
    return std::fseek(stream_, static_cast<long>(position), SEEK_SET) == 0;
}

short VcMarkupReader::Load(VcMarkupFile* file, VcGL* gl, RecordFunc record) {
    VcString path;
    if (!file || VgFindMarkupPath(file->document, &path) != 0)
        return 1;
    std::FILE* stream = std::fopen(path.GetString(), "rb");
    if (!stream)
        return 1;
    VcMarkupReader in(stream);
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{stream};

    const char* line = in.ReadLine(); // the title
    if (line)
        line = in.ReadLine();
    // A version line cut short could still parse, as another version.
    if (!line || !in.lineEnded_) {
        Report(path, "is incomplete");
        return 1;
    }
    char word[256] = {};
    double number = 0.0;
    int version = 0;
    int fields = 0;
    {
        VgCLocaleScope numbers;
        fields = std::sscanf(line, "%255s %lf %d", word, &number, &version);
    }
    if (fields >= 2 && number >= 2.0) {
        version = kOldStyleVersion;
    } else if (fields < 3) {
        Report(path, "has no version line");
        return 1;
    } else if (version > VD_MARKUP_VERSION) {
        Report(path, "was written by a newer version of the program");
        return 1;
    } else if (version < 0) {
        const std::string why =
            "is damaged at line 2 (its version " + std::to_string(version) + " is no version)";
        Report(path, why.c_str());
        return 1;
    }
    in.version_ = version;

    if (version < VD_MARKUP_VERSION) {
        line = in.ReadLine();
        int count = 0;
        if (line && std::sscanf(line, "%255s %d", word, &count) < 2)
            count = 0;
        for (int i = 0; line && i < count; ++i)
            line = in.ReadLine();
        if (!line) {
            Report(path, "is incomplete");
            return 1;
        }
    }

    Pending got;
    bool complete = false;
    bool inEntity = false;
    bool entityRead = false;
    int unreadable = 0;
    const char* damage = nullptr; // what makes the file unusable, if anything
    int64_t damagedAt = 0;
    while (!complete && !damage) {
        const int64_t at = in.Tell();
        if (!(line = in.ReadLine()))
            break;
        // A last line cut short is the file's end missing, not damage.
        if (!in.lineEnded_ && std::strcmp(line, "MODEL_END") != 0)
            break;
        auto damaged = [&](const char* why) {
            damage = why;
            damagedAt = at;
        };
        if (inEntity && !Starts(line, "ENTITY_END") && !Starts(line, "ENTITY_BEGIN")) {
            // The record's lines belong to the markup library; the frame's
            // own lines there mean the entity's end is missing.
            if (std::strcmp(line, "LAYER_END") == 0 || std::strcmp(line, "LAYER_BEGIN") == 0 ||
                std::strcmp(line, "MODEL_END") == 0) {
                damaged("an entity has no end");
            } else if (record) {
                if (VcEntity* entity = record(in, line, gl)) {
                    got.entity.reset(entity);
                    entityRead = true;
                }
            }
        } else if (Starts(line, "MODEL_BEGIN")) {
        } else if (Starts(line, "MODEL_END")) {
            if (got.open)
                damaged("a layer has no end");
            complete = true;
        } else if (Starts(line, "CURRENT_LAYER")) {
            if (!(line = in.ReadLine()))
                break;
            got.currentName = line;
        } else if (Starts(line, "LAYER_BEGIN")) {
            if (got.open) {
                damaged("a layer begins inside another");
                break;
            }
            got.open = std::make_unique<VcMarkupLayer>();
            VcMarkupLayer& layer = *got.open;
            char* texts[3] = {layer.name, layer.user, layer.date};
            int64_t numbers[3] = {0, 0, 0};
            bool whole = true;
            for (char* text : texts) {
                if (!(line = in.ReadLine())) {
                    whole = false;
                    break;
                }
                std::snprintf(text, VD_MARKUP_TEXT_SIZE, "%s", line);
            }
            // The colour is an RGB value; the two flags are 0 or 1.
            static const struct {
                int64_t most;
                const char* why;
            } kinds[3] = {{0xFFFFFF, "a layer's colour is not an RGB value"},
                          {1, "a layer's visible flag is neither 0 nor 1"},
                          {1, "a layer's colour-by-layer flag is neither 0 nor 1"}};
            for (int i = 0; whole && !damage && i < 3; ++i) {
                const int64_t numberAt = in.Tell();
                if (!(line = in.ReadLine()))
                    whole = false;
                else if (!WholeNumber(line, numbers[i]))
                    damaged("a layer's colour or flags are not numbers");
                else if (numbers[i] < 0 || numbers[i] > kinds[i].most)
                    damaged(kinds[i].why);
                if (damage)
                    damagedAt = numberAt;
            }
            if (!whole || damage)
                break;
            layer.color = static_cast<uint32_t>(numbers[0]);
            layer.visible = static_cast<short>(numbers[1]);
            layer.colorByLayer = static_cast<short>(numbers[2]);
        } else if (std::strcmp(line, "LAYER_END") == 0) {
            if (!got.open)
                damaged("a layer ends that did not begin");
            got.CloseLayer();
        } else if (Starts(line, "ENTITY_BEGIN")) {
            if (inEntity)
                damaged("an entity begins inside another");
            else if (!got.open)
                damaged("an entity lies outside a layer");
            inEntity = true;
            entityRead = false;
            got.entity.reset();
        } else if (Starts(line, "ENTITY_END")) {
            if (!inEntity) {
                damaged("an entity ends that did not begin");
            } else if (got.entity) {
                got.open->AddEntity(got.entity.release());
            } else if (!entityRead && record) {
                ++unreadable; // a kind the markup library does not know
            }
            inEntity = false;
        } else if (line[0] != '\0') {
            damaged("a line belongs to no entity");
        }
    }
    if (damage) {
        const std::string why =
            "is damaged at line " + std::to_string(in.LineAt(damagedAt)) + " (" + damage + ")";
        Report(path, why.c_str());
        return 1;
    }
    if (!complete) {
        Report(path, "is incomplete");
        return 1;
    }
    if (unreadable > 0) {
        std::string text = std::string("The markup file ") + path.GetString() + " holds " +
                           std::to_string(unreadable) +
                           " markup entities that could not be read; they were left out.";
        VgMessageBox(text.data());
    }

    got.CloseLayer();
    file->ownPath_ = path.GetString();
    file->version = version;
    file->curLayer = nullptr;
    for (auto& layer : got.layers)
        file->AddLayer(layer.release());
    file->curLayer = file->FindLayer(got.currentName.c_str(), nullptr);
    if (!file->curLayer)
        file->curLayer = static_cast<VcMarkupLayer*>(file->layers.GetHead());
    return 0;
}
