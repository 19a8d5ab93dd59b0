#include "corvane/VcMarkupFile.h"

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
    while (!complete && (line = in.ReadLine())) {
        if (Starts(line, "MODEL_BEGIN")) {
        } else if (Starts(line, "MODEL_END")) {
            complete = true;
        } else if (Starts(line, "CURRENT_LAYER")) {
            if (!(line = in.ReadLine()))
                break;
            got.currentName = line;
        } else if (Starts(line, "LAYER_BEGIN")) {
            // A layer that another one follows without its end is dropped.
            got.open = std::make_unique<VcMarkupLayer>();
            VcMarkupLayer& layer = *got.open;
            char* texts[3] = {layer.name, layer.user, layer.date};
            int numbers[3] = {0, 0, 0};
            bool whole = true;
            for (char* text : texts) {
                if (!(line = in.ReadLine())) {
                    whole = false;
                    break;
                }
                std::snprintf(text, VD_MARKUP_TEXT_SIZE, "%s", line);
            }
            for (int i = 0; whole && i < 3; ++i) {
                if (!(line = in.ReadLine()))
                    whole = false;
                else
                    numbers[i] = std::atoi(line);
            }
            if (!whole)
                break;
            layer.color = static_cast<uint32_t>(numbers[0]);
            layer.visible = static_cast<short>(numbers[1]);
            layer.colorByLayer = static_cast<short>(numbers[2]);
        } else if (std::strcmp(line, "LAYER_END") == 0) {
            got.CloseLayer();
        } else if (Starts(line, "ENTITY_BEGIN")) {
            got.entity.reset();
        } else if (Starts(line, "ENTITY_END")) {
            if (got.entity) {
                if (!got.open)
                    got.open = std::make_unique<VcMarkupLayer>();
                got.open->AddEntity(got.entity.release());
            }
        } else if (record) {
            if (VcEntity* entity = record(in, line, gl))
                got.entity.reset(entity);
        }
    }
    if (!complete) {
        Report(path, "is incomplete");
        return 1;
    }

    got.CloseLayer();
    file->version = version;
    file->curLayer = nullptr;
    for (auto& layer : got.layers)
        file->AddLayer(layer.release());
    file->curLayer = file->FindLayer(got.currentName.c_str(), nullptr);
    if (!file->curLayer)
        file->curLayer = static_cast<VcMarkupLayer*>(file->layers.GetHead());
    return 0;
}
