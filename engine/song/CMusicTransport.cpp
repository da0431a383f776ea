// Play, pause, stop and positions of one song.

#include "seqcore/CMusic.h"

BOOL CMusic::IsPlay() const {
    return m_data && (m_data->status & MS_PLAY) && !(m_data->status & MS_PAUSE);
}
