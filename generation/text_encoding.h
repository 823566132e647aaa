#pragma once

namespace qinghe {

// How the texts that differ by encoding are written: code page 936 or UTF-8.
enum class TextEncoding { gbk, utf8 };

}  // namespace qinghe
