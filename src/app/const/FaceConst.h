#pragma once
// The emote sets.
#include <string_view>

struct FaceConst {
    static constexpr std::string_view FACE_TYPE_0 = "f0";
    static constexpr std::string_view FACE_TYPE_1 = "f1";
    static constexpr std::string_view FACE_TYPE_2 = "f2";
    static constexpr int FaceBorderNum = 20;

    struct FaceSet {
        std::string_view type;
        std::string_view typeId;  // prefix of an emote id
        int length;               // emotes in the set
    };
    static constexpr FaceSet FACE_SETS[] = {{"f0", "10", 18}, {"f1", "20", 10}, {"f2", "30", 20}};

    // FaceTypeID and FaceTypeLength of a set; "" and 0 for an unknown set.
    static std::string_view FaceTypeID(std::string_view type);
    static int FaceTypeLength(std::string_view type);

    // The id sent for emote `number` (from 1) of a set: prefix * 100 + number.
    static int faceId(std::string_view type, int number);
    // A received id back to its set (by its first two digits) and index from 0.
    struct Decoded {
        std::string_view type;  // empty when no set has the prefix
        int index = -1;
    };
    static Decoded decodeFaceId(long long id);
};
