// The instantaneous property set of the current conformation, by property mode.
#pragma once

#include <vector>

#include "records/properties_records.hpp"

namespace vardolin {

// For its lifetime the coordinates of pos are those of the molecule as one piece
// (whole_molecule of sampling/vectors.hpp: along each periodic axis every bead put back by its
// image counter less bead 1's, so that a molecule that straddles a face of the box is whole and
// bead 1 stays where the walls step left it). The folded coordinates are back at its end.
// Without a periodic axis it does nothing.
class WholeMolecule {
  public:
    WholeMolecule();
    ~WholeMolecule();
    WholeMolecule(const WholeMolecule&) = delete;
    WholeMolecule& operator=(const WholeMolecule&) = delete;

  private:
    std::vector<float> folded_;
};

// Property set of the conformation in pos (the molecule as one piece, WholeMolecule) for mode.propsmode: NPROPS gets the count of the
// mode (7, 7, 2 or 4) and PP(1..NPROPS) the values, which are also copied to props.PROPS.
// Any other property mode stops the run with "ERRONEOUS propsmode=".
void instpro(int& NPROPS, FArray<float, MAXPROPS>& PP);

// Whether the property set of mode.propsmode writes the hydrodynamic listing of trarotvi
// (property mode 2 always, with the calculation type it sets; property mode 4 by the case's
// calculation type codeprop.ICODE(22)).
bool property_set_lists();

// Writes the numbered property list of a property mode to channel ch, one property per line
// ("1, Square 1-N distance", ...). Writes nothing for a mode outside 1..4.
void write_property_list(int ch, int propsmode);

}  // namespace vardolin
