classdef (InferiorClasses = {?A, ?pkg.B}, ConstructOnLoad) Registry < handle
    properties (GetAccess = public, SetAccess = ?pkg.Friend)
        Default = pkg.Const.VALUE;
        Table = {'a', 1; 'b', 2};
        Fn = @Registry.helper
    end
    events (NotifyAccess = private)
        Updated
    end
    methods (Access = ?pkg.Friend)
        function obj = Registry()
            obj.Default = Registry.helper(2);
        end
    end
    methods (Static, Hidden = true)
        function y = helper(x)
            y = x * 2;
        end
    end
end
