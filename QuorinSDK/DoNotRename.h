// Marks names that are part of the wire format and must reach the Java side exactly as written. C++ has no
// user attributes, so the mark is this type named in a comment on the declaration ("DoNotRename").
#pragma once

class DoNotRename {
public:
    DoNotRename() = default;
};
