// Writing an Ogg stream's pages to a file: the sound generator and the sound tests encode with it.
#pragma once

#include <ogg/ogg.h>

#include <cstdio>

// Writes the pages the stream has ready; with flush, also the last, partly filled one. 1 when
// every byte was written.
inline int write_ogg_pages(ogg_stream_state* stream, FILE* file, int flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
        const size_t header = static_cast<size_t>(page.header_len);
        const size_t body = static_cast<size_t>(page.body_len);
        if (std::fwrite(page.header, 1, header, file) != header) return 0;
        if (std::fwrite(page.body, 1, body, file) != body) return 0;
    }
    return 1;
}
