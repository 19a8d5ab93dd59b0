#pragma once
// What the annotating kinds' tests share: a model of version 3.00, a text
// record, a private style block of a kind, and the size of a kind's own
// part of each record form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnMdbFiler.h"

namespace pntest {

inline PnGePoint P(double x, double y, double z = 0.0) {
    return {x, y, z};
}

inline std::string DoubleBytes(double v) {
    std::string b(sizeof v, '\0');
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

class AnnotDims : public testing::Test {
protected:
    void SetUp() override { tm.model.SetVersion("3.00"); }

    // A text of 4 x 1 with the given value.
    static PsDimText* Text(const char* value = "?") {
        auto* text = new PsDimText;
        text->value = GfPutString(value);
        text->width = 4;
        text->height = 1;
        return text;
    }
    PsDimStyleRecordData* Block(short kind) {
        PnDbDimStyleTableRecord* standard = tm.model.DimStyleTable()->Style("STANDARD");
        return new PsDimStyleRecordData(*standard->GetData(static_cast<short>(kind - 200)));
    }
    // Own style, 2 decimals, scale 1, unit 0.
    template <class D> static D& Plain(D& d) {
        d.SetAllLocalFlag(1);
        d.SetDecimal(2);
        d.SetUnit(0);
        d.SetScale(1.0);
        return d;
    }

    // The record of a form, and how many bytes of it the kind wrote.
    std::string Record(PnDbDimension& d, DimForm f, std::size_t* own) {
        std::string whole;
        if (f == DimForm::Undo) {
            tm.model.Set3DFlag(0);
            PnMemFile file;
            PnArchive ar(&file, PnArchive::store);
            d.UndoDataIO(2, ar, nullptr);
            whole = file.Bytes();
        } else {
            whole = WriteDim(d, f, tm.model);
        }
        PnMemFile file;
        if (f == DimForm::Mdb) {
            PnMdbFiler filer(&file, PnArchive::store);
            filer.SetModel(&tm.model);
            d.PnDbDimension::MdbSerialize(&filer);
        } else {
            PnArchive ar(&file, PnArchive::store);
            if (f == DimForm::Undo)
                d.PnDbDimension::UndoDataIO(2, ar);
            else
                d.PnDbDimension::Serialize(ar);
        }
        *own = whole.size() - file.Bytes().size();
        return whole;
    }
    void ReadBack(PnDbDimension& d, const std::string& bytes, DimForm f) {
        if (f == DimForm::Undo) {
            PnMemFile in(bytes.data(), bytes.size());
            PnArchive ar(&in, PnArchive::load);
            PnDbRegistrationOff off;
            d.UndoDataIO(2, ar, nullptr);
        } else {
            ReadDim(d, bytes, f, tm.model);
        }
    }

    TestModel tm;
    CellMeasured cells;
};

constexpr DimForm kForms[] = {DimForm::Archive2D, DimForm::Archive3D, DimForm::Mdb, DimForm::Undo};

} // namespace pntest
