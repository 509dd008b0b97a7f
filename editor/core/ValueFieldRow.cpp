#include "ValueFieldRow.h"

#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnWindowLayer.h"

BrnCharEditParam ValueFieldRow::ToParam() const
{
    BrnCharEditParam p;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.bitmap = font;
    p.background = background;
    p.backgroundX = backgroundX;
    p.backgroundY = backgroundY;
    p.cellWidth = cellWidth;
    p.cellHeight = cellHeight;
    p.lines = lines;
    p.columns = columns;
    p.min = min;
    p.max = max;
    p.step = step;
    p.editFont = editFont;
    p.colour = colour;
    p.backColour = backColour;
    return p;
}

bool CreateValueField(CBrnCtrlCharEditText* field, const ValueFieldRow& row, CBrnBmp* font, CBrnBmp* editFont,
                      std::int32_t id, std::int32_t index, CBrnWindowLayer* layer, CBrnControlListener* listener,
                      int yOffset)
{
    if (field == nullptr || layer == nullptr)
        return false;
    ValueFieldRow placed = row;
    placed.font = font;
    placed.editFont = editFont;
    placed.y += yOffset;
    placed.backgroundY += yOffset;
    const BrnCharEditParam param = placed.ToParam();
    if (!field->Create(&param, id, index))
        return false;
    if (!layer->AddControl(field, false)) {
        field->Destroy();
        return false;
    }
    field->Show(false);
    field->SetListener(listener);
    return true;
}
