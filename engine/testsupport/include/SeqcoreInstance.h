#pragma once
// The engine library started as a program starts it, with its strings and pages from the
// build's "rseqcore.rcc", for as long as the object lives. Its end is the library's end, which
// also ends the engine, as at a program's exit: a test that holds one leaves neither behind.

#include "seqcore/CSeqcoreApp.h"

class SeqcoreInstance {
public:
    SeqcoreInstance() : m_started(CSeqcoreApp::InitInstance(VELOTTA_BIN_DIR)) {}
    ~SeqcoreInstance() { CSeqcoreApp::ExitInstance(); }
    SeqcoreInstance(const SeqcoreInstance&) = delete;
    SeqcoreInstance& operator=(const SeqcoreInstance&) = delete;

    bool Started() const { return m_started; }

private:
    bool m_started;
};
