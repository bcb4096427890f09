/*
 * Converts between an emote's set and number and the single id that travels to and from the
 * server, with FACE_SETS as the one source of prefixes and lengths.
 */
#include "app/const/FaceConst.h"

#include <string>

#include "app/info/ModelMath.h"

std::string_view FaceConst::FaceTypeID(std::string_view type) {
    for (const auto& s : FACE_SETS)
        if (s.type == type) return s.typeId;
    return {};
}

int FaceConst::FaceTypeLength(std::string_view type) {
    for (const auto& s : FACE_SETS)
        if (s.type == type) return s.length;
    return 0;
}

int FaceConst::faceId(std::string_view type, int number) {
    std::string_view prefix = FaceTypeID(type);
    // An unknown set ends here with 0, since std::stoi throws on empty text.
    if (prefix.empty()) return 0;
    // Emote 3 of "f1" gives 20 * 100 + 3 = 2003; number is not range-checked.
    return std::stoi(std::string(prefix)) * 100 + number;
}

FaceConst::Decoded FaceConst::decodeFaceId(long long id) {
    Decoded d;
    std::string text = std::to_string(id);
    if (text.size() < 2) return d;
    std::string_view head = std::string_view(text).substr(0, 2);
    // The type is taken from the static table, not from head, which views the local text.
    for (const auto& s : FACE_SETS)
        if (s.typeId == head) d.type = s.type;
    // 2003 gives index 2. An unknown prefix still gets an index, so test type first.
    d.index = static_cast<int>(floorMod(id, 100)) - 1;
    return d;
}
