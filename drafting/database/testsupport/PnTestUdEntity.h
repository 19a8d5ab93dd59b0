#pragma once
// A user-defined entity of an add-on that is this test program: a payload
// of its own, kept by its proxy as bytes, and a line that shows it. Its
// class is implemented once, with the proxy entity tests.
#include <algorithm>
#include <filesystem>
#include <string>

#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbProxyEntity.h"
#include "pnstore/PnDbUdEntity.h"

class PnTestUdEntity : public PnDbUdEntity {
    PN_DECLARE_SERIAL(PnTestUdEntity)
public:
    std::string payload;
    PnDbEntity* MakeProxyEntity() override {
        PnDbProxyEntity* proxy = NewProxy();
        proxy->SetData(static_cast<std::int32_t>(payload.size()), Copied(payload));
        PnDbRegistrationOff off;
        auto* graphics = new PnDbEntList(proxy);
        graphics->AddObject(new PnDbLine(nullptr, 2, nullptr, 0.0, 1.0, nullptr, PnGePoint(0, 0, 0),
                                         PnGePoint(10, 5, 0)));
        proxy->SetEntList(graphics);
        proxy->SetMBox();
        proxy->InitMiscData(this);
        InitMiscData(nullptr);
        return proxy;
    }
    void SetDataFromBuffer(std::int32_t size, const char* data) override {
        payload.assign(data ? data : "", data ? static_cast<std::size_t>(size) : 0u);
    }
    static char* Copied(const std::string& s) {
        auto* block = new char[s.size() + 1];
        std::copy(s.begin(), s.end(), block);
        return block;
    }
};

// The add-on module is this program.
inline std::string ThisModule() {
    return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}
