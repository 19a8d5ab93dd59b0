#pragma once
#include "PnSystemLayer.h"
// What the database system asks of the models it keeps: a model as a
// database object (its node in a list), its file name, its current colour,
// width and scale, whether it uses a symbol library and forgetting one, and
// deleting it. The model layer answers: it installs its link at library
// load. Without a link, as in the tests of the system, there are no models.
#include <cstdint>
#include <string>

class PnDbModel;
class PnDbObject;

class PnDbSystemModelLink {
public:
    virtual PnDbObject* AsObject(PnDbModel* model) = 0;
    virtual const std::string& FileName(const PnDbModel* model) = 0;
    virtual std::int16_t Color(const PnDbModel* model) = 0;
    virtual void SetColor(PnDbModel* model, std::int16_t colour) = 0;
    virtual std::int16_t BkColor(const PnDbModel* model) = 0;
    virtual std::int16_t SetBkColor(PnDbModel* model, std::int16_t colour) = 0;
    virtual double Width(const PnDbModel* model) = 0;
    virtual void SetWidth(PnDbModel* model, double width) = 0;
    virtual double Scale(const PnDbModel* model) = 0;
    virtual void SetScale(PnDbModel* model, double scale) = 0;
    virtual bool Refers(const PnDbModel* model, const PnDbModel* library) = 0;
    virtual void RemoveSymLibrary(PnDbModel* model, PnDbModel* library) = 0;
    // Deletes the model (its objects leave its handle table).
    virtual void Delete(PnDbModel* model) = 0;

protected:
    // A link lives as long as the library.
    ~PnDbSystemModelLink() = default;
};

// The link installed (null: none).
PnDbSystemModelLink* GfSystemModelLink();
// Installs a link (null: none); the one it replaces comes back.
PnDbSystemModelLink* GfSetSystemModelLink(PnDbSystemModelLink* link);
