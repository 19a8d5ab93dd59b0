#pragma once
// Writing a stored object in either form and reading it back into another,
// and refusing every cut of what was written: what the table tests share.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"

namespace pntest {

// The MDB form of obj, written in the model (its line type index set);
// problems gets the filer's report.
template <class T> std::string WriteMdb(T& obj, PnDbModel* model, std::string* problems = nullptr) {
    PnMemFile file;
    {
        PnMdbFiler filer(&file, PnArchive::store);
        filer.SetModel(model);
        if (model) {
            model->ClassManager()->Init();
            filer.SetClassManager(model->ClassManager());
            filer.InitLtypeTable(model->LineTypeTable());
        }
        obj.MdbSerialize(&filer);
        if (problems)
            *problems = filer.ProblemReport();
    }
    return file.Bytes();
}

// Reads the bytes into obj in the model, with a handle table of the read's
// own (as a file's is); the filer's problem report.
template <class T> std::string ReadMdb(T& obj, const std::string& bytes, PnDbModel* model) {
    PnMemFile in(bytes.data(), bytes.size());
    PnMdbFiler filer(&in, PnArchive::load);
    filer.SetModel(model);
    PnDbStubManager handles(1024);
    filer.SetStubManager(&handles);
    if (model) {
        model->ClassManager()->Init();
        filer.SetClassManager(model->ClassManager());
        filer.InitLtypeTable(model->LineTypeTable());
    }
    PnDbRegistrationOff off;
    obj.MdbSerialize(&filer);
    return filer.ProblemReport();
}

template <class T> std::string WriteArchive(T& obj) {
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        obj.Serialize(ar);
    }
    return file.Bytes();
}

template <class T> void ReadArchive(T& obj, const std::string& bytes) {
    PnMemFile in(bytes.data(), bytes.size());
    PnArchive ar(&in, PnArchive::load);
    PnDbRegistrationOff off;
    obj.Serialize(ar);
}

// Every cut of the bytes (in steps) is refused with an archive exception,
// and nothing leaks or crashes on the way.
template <class T>
void ExpectCutsRefused(const std::string& bytes, bool mdb, PnDbModel* model, std::size_t step = 3) {
    for (std::size_t cut = 0; cut < bytes.size(); cut += step) {
        T damaged;
        const std::string part = bytes.substr(0, cut);
        if (mdb)
            EXPECT_THROW(ReadMdb(damaged, part, model), PnArchiveException) << cut;
        else
            EXPECT_THROW(ReadArchive(damaged, part), PnArchiveException) << cut;
    }
}

} // namespace pntest
