#pragma once
// Entity types that draw themselves for picking (groups, parts, surfaces,
// witness lines and the CATIA solids); the others are picked through their
// ordinary drawing. Documents also hand type 338 its own picking draw.
inline bool VgPicksItself(short type, bool inDocument) {
    switch (type) {
    case 30:
    case 42:
    case 332:
    case 333:
    case 337:
    case 340:
    case 341:
    case 342:
    case 344:
    case 345:
        return true;
    case 338:
        return inDocument;
    default:
        return false;
    }
}
