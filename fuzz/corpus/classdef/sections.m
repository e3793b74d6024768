0classdef (Abstract, ~Hidden) Kit < pkg.Base
  properties (Constant, Access = {?pkg.Friend})
    Limit = 2 + 3;
    Names = {'a', "b"};
    Typed@char vector
  end
  events (NotifyAccess = protected)
    Moved
    Scaled(pkg.ScaleData)
  end
  enumeration
    Small (1, 'x'), Large ()
  end
  methods (Abstract)
    [a, b] = pair(obj, x@double)
  end
end
