#pragma once
#include "PnTablesLayer.h"
// Dimension styles: how the dimensions of a drawing look. Each record holds
// sixteen settings blocks, one per dimension kind index (kind code - 200;
// block 0 holds what all kinds share). An attribute a kind does not hold
// is read from block 0 and cannot be set for that kind. The table always
// holds "STANDARD" and "EnvDimStyle"; its current record is the style new
// dimensions take.
//
// User arrows name a symbol definition: by pointer while the model lives,
// by name in files; between reading and LinkGroup2Arrow only the names
// hold.
#include <cstdint>
#include <string>

#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnDimStyleData.h"

class PnDbModel;
class PnDbTextStyleTable;
class PnDbTextStyleTableRecord;

class PNSTORE_EXPORT PnDbDimStyleTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbDimStyleTableRecord)
public:
    // Every block from the blank defaults.
    explicit PnDbDimStyleTableRecord(const PnDbObject* owner = nullptr,
                                     const std::string& name = std::string());
    // Every block from these values (each keeps what its kind holds).
    PnDbDimStyleTableRecord(const PnDbObject* owner, const std::string& name,
                            const PsDimAttributes& values);
    PnDbDimStyleTableRecord(const PnDbDimStyleTableRecord&) = delete;
    PnDbDimStyleTableRecord& operator=(const PnDbDimStyleTableRecord&) = delete;

    // By the current model's version: 2.3 on, 2.0 to 2.3 (no arrow
    // symbols), below 2.0 (every attribute for every kind, options as 20
    // stored values, text sizes from the text style).
    void Serialize(PnArchive& ar) override;
    // The record's data and name, then every block; the text style is the
    // current model's style of the same name, made there when missing.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    // The block of a kind index (block 0 outside 0 to 15).
    PsDimStyleRecordData* GetData(short k);
    const PsDimStyleRecordData* GetData(short k) const;
    void SetData(short k, const PsDimStyleRecordData& data);
    std::int16_t DimType(short k) const { return GetData(k)->kind; }
    void SetDimType(short k, std::int16_t v) { GetData(k)->kind = v; }

    // Getters read the kind's own block when it holds the attribute, block
    // 0 otherwise.
    std::int16_t DimColor(short k) const { return Of(k, DIM_COLOR).DimColor; }
    double Scale(short k) const { return Of(k, DIM_SCALE).Scale; }
    _ARROW Arrow(short k) const { return Of(k, DIM_ARROW).Arrow; }
    std::int16_t Decimal(short k) const { return Of(k, DIM_DECIMAL).Decimal; }
    std::int16_t Unit(short k) const { return Of(k, DIM_UNIT).Unit; }
    std::int16_t TextColor(short k) const { return Of(k, DIM_TEXT_COLOR).TextColor; }
    PnDbTextStyleTableRecord* TextStyle(short k) const { return Of(k, DIM_TEXT_STYLE).TextStyle; }
    std::string TextStyleName(short k) const;
    double TextHeight(short k) const { return Of(k, DIM_TEXT_HEIGHT).TextHeight; }
    double TextWidth(short k) const { return Of(k, DIM_TEXT_WIDTH).TextWidth; }
    double TextSlant(short k) const { return Of(k, DIM_TEXT_SLANT).TextSlant; }
    std::int16_t ExColor(short k) const { return Of(k, DIM_EX_COLOR).ExColor; }
    double ExOffset(short k) const { return Of(k, DIM_EX_OFFSET).ExOffset; }
    double ExExtension(short k) const { return Of(k, DIM_EX_EXTENSION).ExExtension; }
    double ExtSlant(short k) const { return Of(k, DIM_EXT_SLANT).ExtSlant; }
    std::int16_t Ext1(short k) const { return Of(k, DIM_EXT1).Ext1; }
    std::int16_t Ext2(short k) const { return Of(k, DIM_EXT2).Ext2; }
    std::int16_t LocFlag(short k) const { return Of(k, DIM_LOC_FLAG).LocFlag; }
    double TextOffset(short k) const { return Of(k, DIM_TEXT_OFFSET).TextOffset; }
    double DimSpace(short k) const { return Of(k, DIM_DIM_SPACE).DimSpace; }
    double Radius(short k) const { return Of(k, DIM_RADIUS).Radius; }
    double Offset(short k) const { return Of(k, DIM_OFFSET).Offset; }
    // The text style's frame kind, fonts and font file names (0 and empty
    // without a text style).
    std::int16_t BoundType(short k) const;
    std::int16_t KorFont(short k) const;
    std::int16_t EngFont(short k) const;
    std::string FontFile(short k) const;
    std::string BigFile(short k) const;

    // Setters write only when the kind holds the attribute; those that
    // answer say so (1) or not (0).
    short SetDimColor(short k, std::int16_t v) {
        return Put(k, DIM_COLOR, &PsDimAttributes::DimColor, v);
    }
    short SetScale(short k, double v) { return Put(k, DIM_SCALE, &PsDimAttributes::Scale, v); }
    short SetArrow(short k, const _ARROW& v) {
        return Put(k, DIM_ARROW, &PsDimAttributes::Arrow, v);
    }
    void SetDecimal(short k, std::int16_t v) { Put(k, DIM_DECIMAL, &PsDimAttributes::Decimal, v); }
    void SetUnit(short k, std::int16_t v) { Put(k, DIM_UNIT, &PsDimAttributes::Unit, v); }
    void SetTextColor(short k, std::int16_t v) {
        Put(k, DIM_TEXT_COLOR, &PsDimAttributes::TextColor, v);
    }
    void SetTextStyle(short k, PnDbTextStyleTableRecord* v) {
        Put(k, DIM_TEXT_STYLE, &PsDimAttributes::TextStyle, v);
    }
    void SetTextHeight(short k, double v) {
        Put(k, DIM_TEXT_HEIGHT, &PsDimAttributes::TextHeight, v);
    }
    void SetTextWidth(short k, double v) { Put(k, DIM_TEXT_WIDTH, &PsDimAttributes::TextWidth, v); }
    void SetTextSlant(short k, double v) { Put(k, DIM_TEXT_SLANT, &PsDimAttributes::TextSlant, v); }
    short SetExColor(short k, std::int16_t v) {
        return Put(k, DIM_EX_COLOR, &PsDimAttributes::ExColor, v);
    }
    void SetExOffset(short k, double v) { Put(k, DIM_EX_OFFSET, &PsDimAttributes::ExOffset, v); }
    void SetExExtension(short k, double v) {
        Put(k, DIM_EX_EXTENSION, &PsDimAttributes::ExExtension, v);
    }
    void SetExtSlant(short k, double v) { Put(k, DIM_EXT_SLANT, &PsDimAttributes::ExtSlant, v); }
    void SetExt1(short k, std::int16_t v) { Put(k, DIM_EXT1, &PsDimAttributes::Ext1, v); }
    void SetExt2(short k, std::int16_t v) { Put(k, DIM_EXT2, &PsDimAttributes::Ext2, v); }
    short SetLocFlag(short k, std::int16_t v) {
        return Put(k, DIM_LOC_FLAG, &PsDimAttributes::LocFlag, v);
    }
    void SetTextOffset(short k, double v) {
        Put(k, DIM_TEXT_OFFSET, &PsDimAttributes::TextOffset, v);
    }
    void SetDimSpace(short k, double v) { Put(k, DIM_DIM_SPACE, &PsDimAttributes::DimSpace, v); }
    short SetRadius(short k, double v) { return Put(k, DIM_RADIUS, &PsDimAttributes::Radius, v); }
    void SetOffset(short k, double v) { Put(k, DIM_OFFSET, &PsDimAttributes::Offset, v); }

    // All values at once: read as each getter reads them; written as each
    // setter writes them (the options whole).
    PsDimAttributes Get(short k) const;
    void Set(short k, const PsDimAttributes& values);

    PsDimBitField Flags(short k) const { return GetData(k)->data.Flags; }
    void SetFlags(short k, PsDimBitField flags) { GetData(k)->data.Flags = flags; }
    short Flag(short k, short bit) const;
    void SetFlags(short k, short bit, short value);

    void UpdateDataWithDrawScale(double s);
    // Shorts, arrow types and symbols equal and doubles within 0.00001 in
    // every block.
    short IsEqualTo(const PnDbDimStyleTableRecord* other) const;
    void SetDataFromExceptNameOwner(const PnDbDimStyleTableRecord* other);
    // User arrows find their symbols by name in the model's symbol
    // definitions; a missing one becomes arrow type 1.
    void LinkGroup2Arrow(PnDbModel* model);
    // Text styles and arrow symbols are the model's own of the same name, or
    // copies added there (null: the current model).
    void AddTextStyle_SymDef(PnDbModel* model = nullptr);

private:
    const PsDimAttributes& Of(short k, short id) const {
        return GfIsYourAtt(k, id) ? GetData(k)->data : m_blocks[0].data;
    }
    template <class T, class V> short Put(short k, short id, T PsDimAttributes::*field, V v) {
        if (k < 0 || k >= kDimKinds || !GfIsYourAtt(k, id))
            return 0;
        m_blocks[k].data.*field = v;
        return 1;
    }
    void SerializeBlock(PnArchive& ar, short k, bool mdb, double version);
    void WriteTextStyleName(PnMdbFiler* filer, PsDimAttributes& d);
    void SerializeTextStyleRef(PnArchive& ar, PsDimAttributes& d);

    PsDimStyleRecordData m_blocks[kDimKinds];
};

class PNSTORE_EXPORT PnDbDimStyleTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbDimStyleTable)
public:
    explicit PnDbDimStyleTable(const PnDbObject* owner = nullptr);

    // The base's form; then "STANDARD" (or the first record) becomes current
    // when none is, and the dimension variables follow it.
    void Serialize(PnArchive& ar) override;
    // Object part, u32 count, the record bodies, the current record's name;
    // the dimension variables follow the current record.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // "STANDARD" and "EnvDimStyle" when missing (from the current model's
    // text styles), "STANDARD" current, the dimension variables from it.
    void Init(const std::string& name) override;
    // The same two from the given text styles.
    void Init(PnDbTextStyleTable* textStyles);
    // A record of the same name: itself when it has the same owner, else
    // null; otherwise a copy added here.
    PnDbSymbolTableRecord* CopyRecord(const PnDbSymbolTableRecord* record) override;
    void Merge(PnDbSymbolTable* other, PnDbPart* part) override;

    PnDbDimStyleTableRecord* Style(const std::string& name) const;
    // The record named before "(temp)".
    PnDbDimStyleTableRecord* GetRegularStyle(const std::string& name) const;
    short Exist(const PsDimStyleRecordData* data, short kind) const;
    void LinkGroup2Arrow(PnDbModel* model);
    void UpdateUserArrow(const PnDbSymbolTableRecord* from, PnDbSymbolTableRecord* to);
    short UseForArrow(const PnDbSymbolTableRecord* symbol) const;
    short TextStyleIsUsedForDim(const std::string& name) const;
    void UpdateAllDataWithDrawScale(double s);
    // The dimension variables from the current record's block 0.
    void SetDimVars() const;

private:
    void MakeDefaults(PnDbTextStyleTable* textStyles);
};
