// The song's life cycle and identity.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"

CMusic::CMusic() = default;

CMusic::~CMusic() {
    DeleteCallbacks();
    Delete();
    DeleteOutPortMap();
    DeleteInPortMap();
}

int CMusic::Create(BYTE number) {
    m_data = GetEngine()->GetMusicPointer(number);
    if (!m_data) {
        return 0;
    }
    m_data->number = number;
    return Create();
}

int CMusic::Create() {
    Delete();
    return 1;
}

int CMusic::Delete() {
    return 1;
}

void CMusic::SetNumber(BYTE number) {
    if (m_data) {
        m_data->number = number;
    }
}
