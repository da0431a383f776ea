/*
 * Hands each mark to the canvas call for its kind, in list order. Selection is looked up while
 * painting, so one list can be painted again after the selection changes.
 */
#include "editors/score/ScoreMarks.h"

#include <records/tagEVENT.h>

void PaintMarks(const ScoreMarks& marks, ScoreCanvas& canvas, const tagEVENT* events, long count) {
    for (const ScoreMark& mark : marks) {
        switch (mark.kind) {
        case ScoreMark::Kind::GLYPH:
            // Without events, or with an index outside them, the head counts as unselected and is
            // skipped.
            if (mark.role == ScoreMark::Role::SELECTED_HEAD &&
                !(events != nullptr && mark.event >= 0 && mark.event < count &&
                  (events[mark.event].flags & EVENT_SELECTED)))
                break;
            canvas.Glyph(mark.at.x(), mark.at.y(), mark.code, mark.color);
            break;
        case ScoreMark::Kind::LINE:
            canvas.Line(mark.at.x(), mark.at.y(), mark.to.x(), mark.to.y(), mark.color);
            break;
        case ScoreMark::Kind::TEXT:
            canvas.Text(mark.at.x(), mark.at.y(), mark.text, mark.color);
            break;
        case ScoreMark::Kind::ARC:
            canvas.Arc(mark.box, mark.from, mark.to);
            break;
        }
    }
}
