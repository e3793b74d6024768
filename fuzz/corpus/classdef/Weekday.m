0% Enumeration class with an enumeration block, a constructor and a method.
classdef Weekday
    properties (SetAccess = immutable)
        IsWorkday
    end

    enumeration
        Monday (true)
        Tuesday (true)
        Wednesday (true)
        Thursday (true)
        Friday (true)
        Saturday (false)
        Sunday (false)
    end

    methods
        function obj = Weekday(work)
            obj.IsWorkday = work;
        end

        function tf = isWeekend(obj)
            tf = ~obj.IsWorkday;
        end
    end
end
