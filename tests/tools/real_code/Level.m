classdef Level < uint8
    % An enumeration with values, a method and a static lookup.
    enumeration
        Low (1)
        Medium (5)
        High (10)
    end
    methods
        function tf = isAbove(obj, other)
            tf = uint8(obj) > uint8(other);
        end
    end
    methods (Static)
        function lv = fromText(txt)
            switch lower(txt)
                case 'low', lv = Level.Low;
                case 'medium', lv = Level.Medium;
                otherwise, lv = Level.High;
            end
        end
    end
end
